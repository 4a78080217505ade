#pragma once
// A box for hit tests and physics, placed by a transform in its entity's space. A plain value,
// any thread.

#include "Platform/ar/BoundingBox.hpp"
#include "Platform/ar/Transform.hpp"

namespace platform::ar {

struct CollisionShape {
    // Width, height and depth, centred on the shape's origin.
    Float3 boxSize;
    Transform localTransform;

    static CollisionShape box(Float3 size, Float3 offset = {}) { return {size, {{1, 1, 1}, {}, offset}}; }
    // The axis-aligned box around the shape in its entity's space.
    BoundingBox bounds() const;

    constexpr bool operator==(const CollisionShape&) const = default;
};

}  // namespace platform::ar
