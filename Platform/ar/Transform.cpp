/*
 * Converts between a 4 × 4 affine matrix and separate scale, rotation and translation.
 */
#include "Platform/ar/Transform.hpp"

#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {

Transform::Transform(const Float4x4& matrix) : translation(matrix.translationPart()) {
    Float3x3 linear = matrix.upperLeft();
    scale = {length(linear.columns[0]), length(linear.columns[1]), length(linear.columns[2])};
    // Dividing by the negated X scale below turns the mirror into a proper rotation: diagonal (-2,
    // 1, 1) gives scale (-2, 1, 1) and no rotation.
    if (linear.determinant() < 0.0f) scale.x = -scale.x;
    for (int c = 0; c < 3; ++c) {
        float s = c == 0 ? scale.x : c == 1 ? scale.y : scale.z;
        if (s != 0.0f) linear.columns[c] = linear.columns[c] / s;
    }
    rotation = Quaternion::fromMatrix(linear);
}

Float4x4 Transform::matrix() const {
    Float3x3 r = rotation.matrix();
    return Float4x4::affine({r.columns[0] * scale.x, r.columns[1] * scale.y, r.columns[2] * scale.z}, translation);
}

}  // namespace platform::ar
