/*
 * Converts rotations between angle and axis, Euler angles, matrices and quaternions, and composes,
 * applies and blends them. Where an input gives no direction or no length, the result falls back
 * to the identity, or to the X axis in axis(). The rotation methods expect unit quaternions; the
 * matrix conversion and slerp normalise their results, while a plain product is not renormalised.
 */
#include "Platform/ar/Quaternion.hpp"

#include <cmath>

#include "Platform/ar/Float4.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {
namespace {

Float4 asFloat4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// sin(x) / x without the hole at zero.
float sinc(float x) { return x == 0.0f ? 1.0f : std::sin(x) / x; }

}  // namespace

Quaternion Quaternion::fromAngleAxis(float angle, Float3 axis) {
    Float3 unit = normalize(axis);
    // A zero axis comes back from normalize as zero; without this exit the result would be (0, 0,
    // 0, cos(angle / 2)), which is not a unit quaternion.
    if (unit == Float3{}) return {};
    return {unit * std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
}

Quaternion Quaternion::fromMatrix(const Float3x3& rotation) {
    auto m = [&](int row, int column) {
        const Float3& c = rotation.columns[column];
        return row == 0 ? c.x : row == 1 ? c.y : c.z;
    };
    float m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
    float trace = m00 + m11 + m22;
    // In each branch s is four times the component it recovers. A half turn about X has diagonal
    // (1, -1, -1) and trace -1, so the second branch gives s = 4 and q = (1, 0, 0, 0).
    Quaternion q;
    // Divide by the largest of the four candidates so a half turn (trace near -1, w near 0)
    // does not divide by a vanishing number.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m(0, 1) + m(1, 0)) / s, 0.25f * s, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25f * s, (m(1, 0) - m(0, 1)) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::fromMatrix(const Float4x4& matrix) { return fromMatrix(matrix.upperLeft()); }

Quaternion Quaternion::fromEulerAngles(Float3 angles, RotationOrder order) {
    Quaternion qx = fromAngleAxis(angles.x, {1.0f, 0.0f, 0.0f});
    Quaternion qy = fromAngleAxis(angles.y, {0.0f, 1.0f, 0.0f});
    Quaternion qz = fromAngleAxis(angles.z, {0.0f, 0.0f, 1.0f});
    switch (order) {
    case RotationOrder::XYZ: return qx * qy * qz;
    case RotationOrder::XZY: return qx * qz * qy;
    case RotationOrder::YXZ: return qy * qx * qz;
    case RotationOrder::YZX: return qy * qz * qx;
    case RotationOrder::ZXY: return qz * qx * qy;
    case RotationOrder::ZYX: return qz * qy * qx;
    }
    // Reached only when order holds none of the six named values.
    return {};
}

float Quaternion::length() const { return ar::length(asFloat4(*this)); }

Quaternion Quaternion::normalized() const {
    float l = length();
    // Negated so that a NaN length also ends in the identity.
    if (!(l > 0.0f)) return {};
    return {x / l, y / l, z / l, w / l};
}

// atan2 of a non-negative length lies in [0, π]; a negative w therefore gives an angle above π.
float Quaternion::angle() const { return 2.0f * std::atan2(ar::length(imaginary()), w); }

Float3 Quaternion::axis() const {
    Float3 unit = normalize(imaginary());
    return unit == Float3{} ? Float3{1.0f, 0.0f, 0.0f} : unit;
}

Float3 Quaternion::rotate(Float3 v) const { return (*this * Quaternion(v, 0.0f) * conjugate()).imaginary(); }

// Built column by column, the layout fromMatrix reads back. The terms assume unit length.
Float3x3 Quaternion::matrix() const {
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z;
    float wx = w * x, wy = w * y, wz = w * z;
    return {{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)},
            {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)},
            {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)}};
}

Quaternion Quaternion::operator*(const Quaternion& b) const {
    Float3 av = imaginary(), bv = b.imaginary();
    return {bv * w + av * b.w + cross(av, bv), w * b.w - ar::dot(av, bv)};
}

Quaternion slerp(const Quaternion& a, const Quaternion& from, float t) {
    // q and -q are the same rotation, so flipping the sign changes only the path taken. For unit
    // inputs it also keeps theta at or below π/2, so base never gets near zero.
    Quaternion b = dot(a, from) < 0.0f ? -from : from;
    Float4 fa = asFloat4(a), fb = asFloat4(b);
    float theta = 2.0f * std::atan2(length(fa - fb), length(fa + fb));
    float base = sinc(theta);
    float wa = (1.0f - t) * sinc((1.0f - t) * theta) / base;
    float wb = t * sinc(t * theta) / base;
    Float4 r = fa * wa + fb * wb;
    return Quaternion(r.x, r.y, r.z, r.w).normalized();
}

bool isSameRotation(const Quaternion& a, const Quaternion& b, float threshold) {
    // For unit quaternions the default threshold of 0.999 lets the two turned probes lie about 2.6
    // degrees apart.
    constexpr Float3 probe{0.57735026f, 0.57735026f, 0.57735026f};
    return dot(a.rotate(probe), b.rotate(probe)) >= threshold;
}

}  // namespace platform::ar
