#pragma once
// Which entity of a scene a ray meets first. Main thread, like the scene.
//
// Only entities enabled in the hierarchy take part (a disabled one hides its descendants), and
// only through the boxes of their CollisionComponent, placed by their world matrices.

#include <memory>
#include <optional>

#include "Platform/ar/Ray.hpp"

namespace platform::ar {

class Entity;
class Scene;

class EntityHitTest {
public:
    struct Hit {
        std::shared_ptr<Entity> entity;
        // Along the ray, in world units.
        float distance = 0;
    };

    // The nearest entity whose collision box the ray enters; the first in the scene's order on
    // a tie. None when it meets no box.
    static std::optional<Hit> nearest(const Scene& scene, const Ray& ray);
};

}  // namespace platform::ar
