#pragma once
// A rotation as a unit quaternion (x, y, z imaginary, w real). A plain value, any thread.
//
// a × b is the Hamilton product; as a rotation it turns by b first, then by a. Turning v is the
// imaginary part of q × (v, 0) × conjugate(q).

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float3x3.hpp"
#include "Platform/ar/RotationOrder.hpp"

namespace platform::ar {

struct Float4x4;

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Quaternion(Float3 imaginary, float real) : x(imaginary.x), y(imaginary.y), z(imaginary.z), w(real) {}

    static constexpr Quaternion identity() { return {}; }
    // Half a turn about Y as the float maths makes it: cos(π / 2) in float is not zero.
    static constexpr Quaternion halfTurnY() { return {0.0f, 1.0f, 0.0f, 7.54979e-08f}; }

    // `angle` in radians, counter-clockwise looking down the axis; the axis need not be unit
    // length (a zero axis gives the identity).
    static Quaternion fromAngleAxis(float angle, Float3 axis);
    // The rotation of a 3 × 3 rotation matrix; stays accurate near half turns, where the trace
    // is close to -1.
    static Quaternion fromMatrix(const Float3x3& rotation);
    // From the upper-left 3 × 3.
    static Quaternion fromMatrix(const Float4x4& matrix);
    // Angles in radians about X, Y and Z, composed as `order` says.
    static Quaternion fromEulerAngles(Float3 angles, RotationOrder order);

    constexpr Float3 imaginary() const { return {x, y, z}; }
    constexpr float real() const { return w; }
    constexpr Quaternion conjugate() const { return {-x, -y, -z, w}; }
    float length() const;
    // A zero quaternion gives the identity.
    Quaternion normalized() const;
    // The rotation angle in radians, in [0, 2π].
    float angle() const;
    // The unit rotation axis; (1, 0, 0) for the identity.
    Float3 axis() const;

    Float3 rotate(Float3 v) const;
    Float3x3 matrix() const;

    Quaternion operator*(const Quaternion& b) const;
    constexpr Quaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr bool operator==(const Quaternion&) const = default;
};

constexpr float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Spherical interpolation along the shorter arc (b is negated when it points away from a): the
// angle between them is 2·atan2(|a − b|, |a + b|), and the weights are written with
// s(x) = sin(x) / x, s(0) = 1, so equal inputs need no special case. A zero-length result gives
// the identity.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

// Whether two rotations turn the probe (1, 1, 1)/√3 to nearly the same place: the dot of the
// two results at least `threshold`. Turns about the probe's own axis are not told apart.
bool isSameRotation(const Quaternion& a, const Quaternion& b, float threshold = 0.999f);

}  // namespace platform::ar
