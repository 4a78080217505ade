#pragma once
// A 4 × 4 matrix of floats, column-major: columns[c] is column c, so element (row r, column c)
// is columns[c][r]. An affine transform keeps its translation in column 3 and (0, 0, 0, 1) as
// its last row. A plain value, any thread.

#include "Platform/ar/Float3x3.hpp"
#include "Platform/ar/Float4.hpp"

namespace platform::ar {

struct Float4x4 {
    Float4 columns[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    constexpr Float4x4() = default;
    constexpr Float4x4(Float4 c0, Float4 c1, Float4 c2, Float4 c3) : columns{c0, c1, c2, c3} {}
    static constexpr Float4x4 identity() { return {}; }
    static Float4x4 translation(Float3 t);
    // Upper-left 3 × 3 from `linear`, translation in column 3.
    static Float4x4 affine(const Float3x3& linear, Float3 t);

    Float4x4 operator*(const Float4x4& o) const;
    Float4 operator*(Float4 v) const;

    Float3x3 upperLeft() const;
    Float3 translationPart() const { return columns[3].xyz(); }
    Float4x4 transposed() const;
    // The inverse of an affine matrix (the last row is taken as (0, 0, 0, 1)).
    Float4x4 affineInverse() const;

    // w = 1: the translation applies.
    Float3 transformPoint(Float3 p) const;
    // w = 0: only the upper-left 3 × 3 applies.
    Float3 transformDirection(Float3 d) const;

    bool operator==(const Float4x4& o) const;
};

}  // namespace platform::ar
