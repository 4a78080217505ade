/*
 * Box blurs and colour matrices over raw four-byte pixels. boxConvolve keeps a running sum for
 * every column and slides a window across those sums, so its cost per pixel does not grow with k;
 * boxBlur repeats it, swapping the buffers each time. Bad arguments return false before a pixel is
 * written.
 */
#include "Platform/ui/drawing/PixelFilters.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform::PixelFilters {

namespace {

// The memory must differ because source rows are read again after output rows have been written.
// Row strides may differ.
bool sameShape(const Buffer& a, const Buffer& b) {
    return a.data && b.data && a.data != b.data && a.width == b.width && a.height == b.height && a.width > 0 &&
           a.height > 0 && a.bytesPerRow >= a.width * 4 && b.bytesPerRow >= b.width * 4;
}

}  // namespace

bool boxConvolve(const Buffer& src, const Buffer& dst, int k) {
    if (k <= 0 || k % 2 == 0 || !sameShape(src, dst)) return false;
    const int w = src.width, h = src.height, r = k / 2;
    const std::uint64_t area = std::uint64_t(k) * std::uint64_t(k);
    // Column sums over the k rows around the current row, per channel, for every column.
    std::vector<std::uint32_t> columns(std::size_t(w) * 4, 0);
    auto row = [&](int y) { return src.data + std::ptrdiff_t(std::clamp(y, 0, h - 1)) * src.bytesPerRow; };
    // Rows above the top read row 0, so for k = 3 the first sums hold row 0 twice and row 1 once.
    for (int dy = -r; dy <= r; ++dy) {
        const std::uint8_t* p = row(dy);
        for (int i = 0; i < w * 4; ++i) columns[std::size_t(i)] += p[i];
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = dst.data + std::ptrdiff_t(y) * dst.bytesPerRow;
        // The k columns around x, edges extended: the running sum over the column sums.
        std::uint64_t sums[4] = {0, 0, 0, 0};
        for (int dx = -r; dx <= r; ++dx) {
            int x = std::clamp(dx, 0, w - 1);
            for (int c = 0; c < 4; ++c) sums[c] += columns[std::size_t(x) * 4 + std::size_t(c)];
        }
        for (int x = 0; x < w; ++x) {
            // Adding half the area rounds to nearest: for k = 3 a sum of 1004 gives 1008 / 9 =
            // 112.
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = std::uint8_t((sums[c] + area / 2) / area);
            // For k = 3 at x = 0 the window holds columns 0, 0 and 1; column 0 leaves and column 2
            // enters.
            int leaving = std::clamp(x - r, 0, w - 1), entering = std::clamp(x + r + 1, 0, w - 1);
            for (int c = 0; c < 4; ++c)
            {
                sums[c] += columns[std::size_t(entering) * 4 + std::size_t(c)];
                sums[c] -= columns[std::size_t(leaving) * 4 + std::size_t(c)];
            }
        }
        if (y + 1 == h) break;
        const std::uint8_t* leaving = row(y - r);
        const std::uint8_t* entering = row(y + r + 1);
        // A negative difference wraps in unsigned arithmetic and cancels in the addition: 10
        // entering and 30 leaving lowers the sum by 20.
        for (int i = 0; i < w * 4; ++i) columns[std::size_t(i)] += std::uint32_t(entering[i]) - std::uint32_t(leaving[i]);
    }
    return true;
}

// From the second pass on, `first` is overwritten too, so callers lose its contents.
bool boxBlur(const Buffer& first, const Buffer& second, int k, int passes) {
    if (passes < 0) return false;
    for (int i = 0; i < passes; ++i)
        if (!boxConvolve(i % 2 == 0 ? first : second, i % 2 == 0 ? second : first, k)) return false;
    return true;
}

bool colorMatrix(const Buffer& src, const Buffer& dst, const std::array<std::int32_t, 16>& m, std::int32_t divisor) {
    if (divisor == 0 || !src.data || !dst.data || src.width != dst.width || src.height != dst.height) return false;
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.data + std::ptrdiff_t(y) * src.bytesPerRow;
        std::uint8_t* out = dst.data + std::ptrdiff_t(y) * dst.bytesPerRow;
        for (int x = 0; x < src.width; ++x, in += 4, out += 4) {
            // All four results are gathered before any is written, as every output needs all four
            // inputs.
            std::int64_t channels[4];
            for (int column = 0; column < 4; ++column) {
                std::int64_t sum = 0;
                for (int row = 0; row < 4; ++row) sum += std::int64_t(in[row]) * m[std::size_t(row * 4 + column)];
                // Half away from zero.
                std::int64_t q = sum >= 0 ? (sum + std::abs(divisor) / 2) / std::abs(divisor)
                                          : -((-sum + std::abs(divisor) / 2) / std::abs(divisor));
                // The division used the divisor's magnitude, so its sign is applied here.
                if (divisor < 0) q = -q;
                channels[column] = std::clamp<std::int64_t>(q, 0, 255);
            }
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(channels[c]);
        }
    }
    return true;
}

}  // namespace platform::PixelFilters
