/*
 * Column-major 3 × 3 arithmetic: the matrix product is built from the matrix-vector product, and
 * the inverse from cross products, a transpose and the determinant.
 */
#include "Platform/ar/Float3x3.hpp"

namespace platform::ar {

Float3 Float3x3::operator*(Float3 v) const { return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z; }

// The right operand acts first: (A * B) * v equals A * (B * v) up to rounding.
Float3x3 Float3x3::operator*(const Float3x3& o) const {
    return {*this * o.columns[0], *this * o.columns[1], *this * o.columns[2]};
}

Float3x3 Float3x3::operator*(float s) const { return {columns[0] * s, columns[1] * s, columns[2] * s}; }

Float3x3 Float3x3::operator+(const Float3x3& o) const {
    return {columns[0] + o.columns[0], columns[1] + o.columns[1], columns[2] + o.columns[2]};
}

Float3x3 Float3x3::transposed() const {
    const Float3* c = columns;
    return {{c[0].x, c[1].x, c[2].x}, {c[0].y, c[1].y, c[2].y}, {c[0].z, c[1].z, c[2].z}};
}

float Float3x3::determinant() const { return dot(columns[0], cross(columns[1], columns[2])); }

Float3x3 Float3x3::inverted() const {
    float det = determinant();
    // Only an exact zero counts as singular; a nearly singular matrix is still divided and can
    // give huge elements.
    if (det == 0.0f) return {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // The rows of the inverse are the cross products of the other two columns.
    Float3 r0 = cross(columns[1], columns[2]);
    Float3 r1 = cross(columns[2], columns[0]);
    Float3 r2 = cross(columns[0], columns[1]);
    // The constructor takes columns, so the rows go in as columns and are then transposed. For
    // diagonal (2, 4, 5), r0 is (20, 0, 0) and the determinant 40, which gives 0.5 as the first
    // element.
    return Float3x3(r0, r1, r2).transposed() * (1.0f / det);
}

bool Float3x3::operator==(const Float3x3& o) const {
    return columns[0] == o.columns[0] && columns[1] == o.columns[1] && columns[2] == o.columns[2];
}

}  // namespace platform::ar
