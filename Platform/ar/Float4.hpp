#pragma once
// A vector of four floats: a homogeneous point (w 1), a direction (w 0) or a matrix column. A
// plain value, any thread.

#include "Platform/ar/Float3.hpp"

namespace platform::ar {

struct Float4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Float4() = default;
    constexpr Float4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Float4(Float3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    constexpr Float3 xyz() const { return {x, y, z}; }

    constexpr Float4 operator+(Float4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Float4 operator-(Float4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Float4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Float4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Float4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }

    constexpr bool operator==(const Float4&) const = default;
};

constexpr Float4 operator*(float s, Float4 v) { return v * s; }
constexpr float dot(Float4 a, Float4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
float length(Float4 v);
Float4 normalize(Float4 v);

}  // namespace platform::ar
