#pragma once
// Small GIF files made in tests.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace gifdata {

// A GIF written by hand: a four-colour global table (0 black, 1 red, 2 green, 3 blue) and frames
// of palette indices. The pixel data is LZW with a clear code before every two pixels, so the
// code size stays at three bits and the encoder stays this small.
struct GifFrame {
    int left, top, width, height;
    std::vector<std::uint8_t> indices;
    int delayCentiseconds;
    int disposal;  // 0 none, 1 keep, 2 to background, 3 to previous
};

inline void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}

inline platform::Data gif(int width, int height, const std::vector<GifFrame>& frames) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    out.insert(out.end(), {0x91, 0, 0});  // global table of 4, 2 bits per colour
    out.insert(out.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    for (const auto& f : frames) {
        out.insert(out.end(), {0x21, 0xF9, 4, std::uint8_t(f.disposal << 2)});
        put16(out, f.delayCentiseconds);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        out.push_back(0);
        out.push_back(2);  // minimum code size: clear = 4, end = 5
        std::vector<std::uint8_t> bits;
        std::uint32_t acc = 0;
        int n = 0;
        auto code = [&](int c) {
            acc |= std::uint32_t(c) << n;
            n += 3;
            while (n >= 8) {
                bits.push_back(std::uint8_t(acc & 0xFF));
                acc >>= 8;
                n -= 8;
            }
        };
        for (std::size_t i = 0; i < f.indices.size(); ++i) {
            if (i % 2 == 0) code(4);
            code(f.indices[i]);
        }
        code(5);
        if (n > 0) bits.push_back(std::uint8_t(acc & 0xFF));
        for (std::size_t at = 0; at < bits.size(); at += 255) {
            std::size_t len = std::min<std::size_t>(255, bits.size() - at);
            out.push_back(std::uint8_t(len));
            out.insert(out.end(), bits.begin() + std::ptrdiff_t(at), bits.begin() + std::ptrdiff_t(at + len));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return platform::Data(out.begin(), out.end());
}

}  // namespace gifdata
