#pragma once
// A 3 × 3 matrix of floats, column-major: columns[c] is column c, so element (row r, column c)
// is columns[c][r]. A plain value, any thread.

#include "Platform/ar/Float3.hpp"

namespace platform::ar {

struct Float3x3 {
    Float3 columns[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    constexpr Float3x3() = default;
    constexpr Float3x3(Float3 c0, Float3 c1, Float3 c2) : columns{c0, c1, c2} {}
    static constexpr Float3x3 identity() { return {}; }
    static constexpr Float3x3 diagonal(Float3 d) { return {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }

    Float3x3 operator*(const Float3x3& o) const;
    Float3 operator*(Float3 v) const;
    Float3x3 operator*(float s) const;
    Float3x3 operator+(const Float3x3& o) const;

    Float3x3 transposed() const;
    float determinant() const;
    // The inverse; a singular matrix gives zeros everywhere.
    Float3x3 inverted() const;

    bool operator==(const Float3x3& o) const;
};

}  // namespace platform::ar
