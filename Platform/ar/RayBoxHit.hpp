#pragma once
// A ray against an oriented box: the slab method in the box's own frame. Any thread.

#include <optional>

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Ray.hpp"

namespace platform::ar {

struct CollisionShape;
struct Float4x4;

// The distance along the ray to where it enters the box of `size` centred on the origin of
// `boxToWorld`'s space (scale and rotation included); 0 when the ray starts inside. None when it
// misses, or the matrix flattens space (a zero scale).
std::optional<float> rayBoxHit(const Ray& ray, Float3 size, const Float4x4& boxToWorld);
// The shape's box placed by its local transform under the entity's world matrix.
std::optional<float> rayBoxHit(const Ray& ray, const CollisionShape& shape, const Float4x4& entityWorld);

}  // namespace platform::ar
