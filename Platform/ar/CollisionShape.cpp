#include "Platform/ar/CollisionShape.hpp"

#include <cmath>

#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {

BoundingBox CollisionShape::bounds() const {
    Float3x3 linear = localTransform.matrix().upperLeft();
    Float3 half = boxSize * 0.5f;
    // Each axis of the result reaches as far as the absolute column entries carry the half sizes.
    Float3 reach;
    for (int c = 0; c < 3; ++c) {
        Float3 column = linear.columns[c];
        float h = c == 0 ? half.x : c == 1 ? half.y : half.z;
        reach += Float3{std::fabs(column.x), std::fabs(column.y), std::fabs(column.z)} * h;
    }
    return {localTransform.translation - reach, localTransform.translation + reach};
}

}  // namespace platform::ar
