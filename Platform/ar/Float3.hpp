#pragma once
// A vector of three floats: a position, a direction or a size. A plain value, any thread.

namespace platform::ar {

struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Float3() = default;
    constexpr Float3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr Float3 operator+(Float3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Float3 operator-(Float3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Float3 operator-() const { return {-x, -y, -z}; }
    // Component by component.
    constexpr Float3 operator*(Float3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Float3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Float3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Float3& operator+=(Float3 o) { return *this = *this + o; }
    Float3& operator-=(Float3 o) { return *this = *this - o; }
    Float3& operator*=(float s) { return *this = *this * s; }

    constexpr bool operator==(const Float3&) const = default;
};

constexpr Float3 operator*(float s, Float3 v) { return v * s; }
constexpr float dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Float3 cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Float3 v);
// The zero vector stays zero rather than becoming NaNs.
Float3 normalize(Float3 v);
Float3 min(Float3 a, Float3 b);
Float3 max(Float3 a, Float3 b);

}  // namespace platform::ar
