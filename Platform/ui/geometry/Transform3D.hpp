#pragma once
// A layer's 3-D transform: a 4 x 4 matrix applied to row vectors, as AffineTransform is. A plain
// value, usable on any thread.

#include "Platform/ui/geometry/AffineTransform.hpp"

namespace platform {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static Transform3D identity() { return {}; }
    static Transform3D makeScale(double sx, double sy, double sz);
    static Transform3D makeTranslation(double x, double y, double z);
    // About the z axis (the only rotation the callers use).
    static Transform3D makeRotationZ(double radians);
    static Transform3D fromAffine(const AffineTransform& t);

    bool isIdentity() const { return *this == Transform3D{}; }
    // This transform, then `other`.
    Transform3D concat(const Transform3D& other) const;
    // The part that acts in the plane; exact when the transform is affine.
    AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }
    // The plane's rotation and its uniform scale, as the "transform.rotation" and
    // "transform.scale" key paths read and write them.
    double rotationZ() const;
    double scale() const;
    // This transform with its plane rotation or uniform scale replaced, translation kept.
    Transform3D withRotationZ(double radians) const;
    Transform3D withScale(double scale) const;

    bool operator==(const Transform3D&) const = default;
};

}  // namespace platform
