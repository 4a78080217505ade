/*
 * Builds and applies column-major 4 × 4 transforms, leaving the linear part of an inverse to the 3
 * × 3 type. Points and directions go through the same vector product and differ only in the w they
 * are given.
 */
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {

Float4x4 Float4x4::translation(Float3 t) { return affine(Float3x3::identity(), t); }

Float4x4 Float4x4::affine(const Float3x3& linear, Float3 t) {
    return {Float4(linear.columns[0], 0.0f), Float4(linear.columns[1], 0.0f), Float4(linear.columns[2], 0.0f),
            Float4(t, 1.0f)};
}

Float4 Float4x4::operator*(Float4 v) const {
    return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z + columns[3] * v.w;
}

Float4x4 Float4x4::operator*(const Float4x4& o) const {
    return {*this * o.columns[0], *this * o.columns[1], *this * o.columns[2], *this * o.columns[3]};
}

Float3x3 Float4x4::upperLeft() const { return {columns[0].xyz(), columns[1].xyz(), columns[2].xyz()}; }

Float4x4 Float4x4::transposed() const {
    const Float4* c = columns;
    return {{c[0].x, c[1].x, c[2].x, c[3].x},
            {c[0].y, c[1].y, c[2].y, c[3].y},
            {c[0].z, c[1].z, c[2].z, c[3].z},
            {c[0].w, c[1].w, c[2].w, c[3].w}};
}

Float4x4 Float4x4::affineInverse() const {
    Float3x3 inverse = upperLeft().inverted();
    // From q = L * p + t follows p = L⁻¹ * q - L⁻¹ * t, so the old translation is carried through
    // the inverse and negated. A scale of 2 with translation (4, 0, 0) becomes 0.5 with (-2, 0,
    // 0). A singular linear part sends every point to the origin.
    return affine(inverse, -(inverse * translationPart()));
}

// w is dropped without a divide, so the result is right only for affine matrices.
Float3 Float4x4::transformPoint(Float3 p) const { return (*this * Float4(p, 1.0f)).xyz(); }

Float3 Float4x4::transformDirection(Float3 d) const { return (*this * Float4(d, 0.0f)).xyz(); }

bool Float4x4::operator==(const Float4x4& o) const {
    return columns[0] == o.columns[0] && columns[1] == o.columns[1] && columns[2] == o.columns[2] &&
           columns[3] == o.columns[3];
}

}  // namespace platform::ar
