#pragma once
// Scale, then rotation, then translation: the placement of an entity relative to its parent. A
// plain value, any thread.
//
// As a 4 × 4 matrix: column c of the rotation matrix times scale[c], the translation in column 3,
// (0, 0, 0, 1) as the last row.

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Quaternion.hpp"

namespace platform::ar {

struct Float4x4;

struct Transform {
    Float3 scale{1.0f, 1.0f, 1.0f};
    Quaternion rotation;
    Float3 translation;

    constexpr Transform() = default;
    constexpr Transform(Float3 scale, Quaternion rotation, Float3 translation)
        : scale(scale), rotation(rotation), translation(translation) {}
    static constexpr Transform identity() { return {}; }
    // Splits an affine matrix of a rotation and a scale per axis; a mirroring matrix (negative
    // determinant) gets a negative X scale.
    explicit Transform(const Float4x4& matrix);

    Float4x4 matrix() const;

    constexpr bool operator==(const Transform&) const = default;
};

}  // namespace platform::ar
