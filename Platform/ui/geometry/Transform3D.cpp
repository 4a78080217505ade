/*
 * Builds 4 x 4 matrices by overwriting entries of the identity, and multiplies them so that the
 * left operand acts first. Points are row vectors, so translation sits in the fourth row. The
 * readers take angle and scale from the first row alone, and the two with... functions rebuild a
 * matrix from those readings.
 */
#include "Platform/ui/geometry/Transform3D.hpp"

#include <cmath>

namespace platform {

Transform3D Transform3D::makeScale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx, t.m22 = sy, t.m33 = sz;
    return t;
}

Transform3D Transform3D::makeTranslation(double x, double y, double z) {
    Transform3D t;
    t.m41 = x, t.m42 = y, t.m43 = z;
    return t;
}

// A positive angle turns the x axis towards positive y: at a quarter turn the first row is (0, 1).
Transform3D Transform3D::makeRotationZ(double radians) {
    Transform3D t;
    double cosine = std::cos(radians), sine = std::sin(radians);
    t.m11 = cosine, t.m12 = sine, t.m21 = -sine, t.m22 = cosine;
    return t;
}

Transform3D Transform3D::fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& o) const {
    const double l[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
    const double r[4][4] = {{o.m11, o.m12, o.m13, o.m14},
                            {o.m21, o.m22, o.m23, o.m24},
                            {o.m31, o.m32, o.m33, o.m34},
                            {o.m41, o.m42, o.m43, o.m44}};
    double p[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) p[i][j] += l[i][k] * r[k][j];
    return {p[0][0], p[0][1], p[0][2], p[0][3], p[1][0], p[1][1], p[1][2], p[1][3],
            p[2][0], p[2][1], p[2][2], p[2][3], p[3][0], p[3][1], p[3][2], p[3][3]};
}

// The result lies within -pi to pi, so a turn of 3pi/2 reads back as -pi/2.
double Transform3D::rotationZ() const { return std::atan2(m12, m11); }

double Transform3D::scale() const { return std::sqrt(m11 * m11 + m12 * m12); }

// Rebuilt from the uniform scale, so shear and a separate y scale are dropped: scales 2 and 3 both
// become 2. The translation is copied in afterwards because the product has none.
Transform3D Transform3D::withRotationZ(double radians) const {
    double s = scale();
    Transform3D t = makeScale(s, s, m33).concat(makeRotationZ(radians));
    t.m41 = m41, t.m42 = m42, t.m43 = m43;
    return t;
}

// Depth takes the new scale too, whereas withRotationZ keeps m33.
Transform3D Transform3D::withScale(double newScale) const {
    Transform3D t = makeScale(newScale, newScale, newScale).concat(makeRotationZ(rotationZ()));
    t.m41 = m41, t.m42 = m42, t.m43 = m43;
    return t;
}

}  // namespace platform
