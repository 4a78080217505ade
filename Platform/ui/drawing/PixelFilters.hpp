#pragma once
// Filters on raw 32-bit premultiplied buffers in blue, green, red, alpha order (a BitmapContext's
// pixels), our own code:
//
// - A k x k box convolution (k odd) with extended edges: each output channel is the sum of the
//   k x k input channels around it (positions past an edge read the edge), plus half the area,
//   integer-divided by the area. Running sums make a pass linear in the pixels.
// - A 4 x 4 colour matrix in fixed point: rows are the blue, green, red and alpha inputs, columns
//   the same outputs; each output is the sum of input x entry, divided by the divisor rounded half
//   away from zero, then clamped to 0-255.
//
// Usable on any thread.

#include <array>
#include <cstdint>

namespace platform::PixelFilters {

struct Buffer {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
};

// From `source` into `destination` (same size, different memory). False for an even or
// non-positive k or buffers that differ.
bool boxConvolve(const Buffer& source, const Buffer& destination, int k);
// `passes` convolutions alternating first -> second -> first ...; the result is in `second` when
// the count is odd and in `first` when it is even (and not zero).
bool boxBlur(const Buffer& first, const Buffer& second, int k, int passes);
bool colorMatrix(const Buffer& source, const Buffer& destination, const std::array<std::int32_t, 16>& matrix,
                 std::int32_t divisor);

}  // namespace platform::PixelFilters
