/*
 * Carries the ray into the box's own frame and narrows an interval of distances, one pair of faces
 * at a time. What is left of the interval is the stretch of the line inside the box.
 */
#include "Platform/ar/RayBoxHit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/ar/CollisionShape.hpp"
#include "Platform/ar/Float4x4.hpp"

namespace platform::ar {

std::optional<float> rayBoxHit(const Ray& ray, Float3 size, const Float4x4& boxToWorld) {
    Float3x3 linear = boxToWorld.upperLeft();
    // A flattened matrix has no inverse to carry the ray through.
    if (linear.determinant() == 0.0f) return std::nullopt;
    Float4x4 boxFromWorld = boxToWorld.affineInverse();
    // Not normalised in the box's frame: a parameter there is still a world distance.
    Float3 origin = boxFromWorld.transformPoint(ray.origin);
    Float3 direction = boxFromWorld.transformDirection(ray.direction);
    Float3 half = size * 0.5f;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float h[3] = {half.x, half.y, half.z};
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this slab: inside it everywhere or nowhere.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < -h[axis] || o[axis] > h[axis]) return std::nullopt;
            continue;
        }
        // With half size 1, origin 5 and direction -1 these are 6 and 4; the swap makes it enter
        // at 4 and leave at 6.
        float near = (-h[axis] - o[axis]) / d[axis];
        float far = (h[axis] - o[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
    }
    // Either the slabs share no stretch, or the box lies wholly behind the origin.
    if (leave < enter || leave < 0.0f) return std::nullopt;
    return std::max(enter, 0.0f);
}

std::optional<float> rayBoxHit(const Ray& ray, const CollisionShape& shape, const Float4x4& entityWorld) {
    return rayBoxHit(ray, shape.boxSize, entityWorld * shape.localTransform.matrix());
}

}  // namespace platform::ar
