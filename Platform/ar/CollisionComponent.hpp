#pragma once
// The shapes an entity collides with. A plain value, any thread.

#include <vector>

#include "Platform/ar/CollisionShape.hpp"

namespace platform::ar {

struct CollisionComponent {
    std::vector<CollisionShape> shapes;

    bool operator==(const CollisionComponent&) const = default;
};

}  // namespace platform::ar
