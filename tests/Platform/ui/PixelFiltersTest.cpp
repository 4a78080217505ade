#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/ui/drawing/PixelFilters.hpp"

namespace ui_pixelfilterstest {

using namespace platform;

struct Pixels {
    int width, height, bytesPerRow;
    std::vector<std::uint8_t> bytes;
    Pixels(int w, int h, int padding = 0) : width(w), height(h), bytesPerRow(w * 4 + padding), bytes(std::size_t(bytesPerRow * h), 0) {}
    PixelFilters::Buffer buffer() { return {bytes.data(), width, height, bytesPerRow}; }
    std::uint8_t& at(int x, int y, int c) { return bytes[std::size_t(y * bytesPerRow + x * 4 + c)]; }
    // The pixels without the row padding.
    std::vector<std::uint8_t> rows() const {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < height; ++y)
            out.insert(out.end(), bytes.begin() + y * bytesPerRow, bytes.begin() + y * bytesPerRow + width * 4);
        return out;
    }
};

// Every byte from a small fixed generator: high and low values next to each other, so sums both
// rise and fall along rows and columns.
Pixels fixture(int w, int h, int padding) {
    Pixels p(w, h, padding);
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                state = state * 1103515245u + 12345u;
                p.at(x, y, c) = std::uint8_t(state >> 24);
            }
    return p;
}

// The plain form: for every output pixel, the k x k inputs around it with the edges extended.
Pixels referenceBox(Pixels src, int k) {
    Pixels out(src.width, src.height, src.bytesPerRow - src.width * 4);
    int r = k / 2;
    std::uint64_t area = std::uint64_t(k) * std::uint64_t(k);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < 4; ++c) {
                std::uint64_t sum = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        sum += src.at(std::clamp(x + dx, 0, src.width - 1), std::clamp(y + dy, 0, src.height - 1), c);
                out.at(x, y, c) = std::uint8_t((sum + area / 2) / area);
            }
    return out;
}

Pixels referenceMatrix(Pixels src, const std::array<std::int32_t, 16>& m, std::int32_t divisor) {
    Pixels out(src.width, src.height, src.bytesPerRow - src.width * 4);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int column = 0; column < 4; ++column) {
                long long sum = 0;
                for (int row = 0; row < 4; ++row) sum += (long long)src.at(x, y, row) * m[std::size_t(row * 4 + column)];
                double q = double(sum) / double(divisor);
                long long rounded = q >= 0 ? (long long)(q + 0.5) : -(long long)(-q + 0.5);
                out.at(x, y, column) = std::uint8_t(std::clamp<long long>(rounded, 0, 255));
            }
    return out;
}

TEST(PixelFiltersTest, TheBoxConvolutionEqualsThePlainSumByteForByte) {
    struct Case {
        int width, height, padding, k, passes;
    };
    const Case cases[] = {
        {17, 11, 0, 3, 1},  {17, 11, 8, 5, 2}, {9, 23, 4, 7, 3},  {30, 4, 0, 9, 4},
        {3, 3, 0, 11, 1},   // the kernel wider than the picture: all edge
        {1, 1, 0, 3, 3},    {40, 31, 12, 1, 2},  // k = 1 copies
    };
    for (const auto& c : cases) {
        auto first = fixture(c.width, c.height, c.padding);
        Pixels second(c.width, c.height, c.padding);
        Pixels want = first;
        for (int i = 0; i < c.passes; ++i) want = referenceBox(want, c.k);
        ASSERT_TRUE(PixelFilters::boxBlur(first.buffer(), second.buffer(), c.k, c.passes));
        const Pixels& got = c.passes % 2 == 1 ? second : first;
        EXPECT_EQ(got.rows(), want.rows()) << c.width << "x" << c.height << " k " << c.k << " passes " << c.passes;
    }
}

TEST(PixelFiltersTest, AThreeByThreeBoxWorkedByHand) {
    // One channel of a 3 x 3 picture (the others 0):
    //   0  90   0
    //  90 255  90
    //   0  90   0
    // The centre sums all nine: 615, plus 4 (half of 9) is 619, / 9 = 68. The top-left corner
    // reads the extended edge: rows 0, 0, 1 and columns 0, 0, 1 give 0+0+90, 0+0+90, 90+90+255
    // = 615 as well: 68. The top middle reads rows 0, 0, 1: 0+90+0 twice and 90+255+90: 615, 68.
    Pixels in(3, 3), out(3, 3);
    const int values[3][3] = {{0, 90, 0}, {90, 255, 90}, {0, 90, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) in.at(x, y, 2) = std::uint8_t(values[y][x]);
    ASSERT_TRUE(PixelFilters::boxConvolve(in.buffer(), out.buffer(), 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(out.at(x, y, 2), 68) << x << "," << y;
            EXPECT_EQ(out.at(x, y, 0), 0);
        }
    // A single bright pixel in a dark field: 255 / 9 = 28.33, rounds to 28; +4 matters at 9 x 5 = 45 / 9.
    Pixels dot(5, 5), blurred(5, 5);
    dot.at(2, 2, 1) = 255;
    dot.at(0, 4, 1) = 5;  // the corner is read four times in the 3 x 3 around (0,4): (20 + 4) / 9 = 2
    ASSERT_TRUE(PixelFilters::boxConvolve(dot.buffer(), blurred.buffer(), 3));
    EXPECT_EQ(blurred.at(2, 2, 1), 28);
    EXPECT_EQ(blurred.at(1, 1, 1), 28);
    EXPECT_EQ(blurred.at(4, 0, 1), 0);
    EXPECT_EQ(blurred.at(0, 4, 1), 2);

    EXPECT_FALSE(PixelFilters::boxConvolve(in.buffer(), out.buffer(), 2)) << "even";
    EXPECT_FALSE(PixelFilters::boxConvolve(in.buffer(), out.buffer(), 0));
    EXPECT_FALSE(PixelFilters::boxConvolve(in.buffer(), in.buffer(), 3)) << "in place";
    Pixels other(4, 3);
    EXPECT_FALSE(PixelFilters::boxConvolve(in.buffer(), other.buffer(), 3)) << "sizes differ";
}

TEST(PixelFiltersTest, TheColourMatrixRoundsHalfAwayFromZeroAndClamps) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 16> matrix;
        std::int32_t divisor;
    };
    const Case cases[] = {
        {"identity", {256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256}, 256},
        {"grey by weights", {18, 18, 18, 0, 183, 183, 183, 0, 54, 54, 54, 0, 0, 0, 0, 255}, 255},
        {"negative entries", {-128, 0, 0, 0, 300, 256, 0, 0, 0, 77, 256, 0, 0, 0, 0, 256}, 256},
        {"a negative divisor", {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1}, -2},
        {"odd divisor", {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 3}, 3},
    };
    for (const auto& c : cases) {
        auto in = fixture(13, 7, 4);
        Pixels out(13, 7, 4);
        ASSERT_TRUE(PixelFilters::colorMatrix(in.buffer(), out.buffer(), c.matrix, c.divisor)) << c.name;
        EXPECT_EQ(out.rows(), referenceMatrix(in, c.matrix, c.divisor).rows()) << c.name;
    }
    // By hand: 3 / 2 = 1.5 rounds to 2, and -3 / 2 = -1.5 rounds to -2, clamped to 0.
    Pixels one(1, 1), result(1, 1);
    one.at(0, 0, 0) = 3;
    std::array<std::int32_t, 16> m{};
    m[0] = 1;    // blue out = blue in
    m[1] = -1;   // green out = -blue in
    m[15] = 2;   // alpha out = 2 x alpha in
    one.at(0, 0, 3) = 200;
    ASSERT_TRUE(PixelFilters::colorMatrix(one.buffer(), result.buffer(), m, 2));
    EXPECT_EQ(result.at(0, 0, 0), 2);
    EXPECT_EQ(result.at(0, 0, 1), 0);
    EXPECT_EQ(result.at(0, 0, 3), 200);
    EXPECT_FALSE(PixelFilters::colorMatrix(one.buffer(), result.buffer(), m, 0));
}

}  // namespace ui_pixelfilterstest
