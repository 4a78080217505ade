#pragma once
// A vector of two floats: a point or a size on the screen, in points. A plain value, any thread.

namespace platform::ar {

struct Float2 {
    float x = 0;
    float y = 0;

    constexpr Float2() = default;
    constexpr Float2(float x, float y) : x(x), y(y) {}

    constexpr Float2 operator+(Float2 o) const { return {x + o.x, y + o.y}; }
    constexpr Float2 operator-(Float2 o) const { return {x - o.x, y - o.y}; }
    constexpr Float2 operator*(float s) const { return {x * s, y * s}; }

    constexpr bool operator==(const Float2&) const = default;
};

}  // namespace platform::ar
