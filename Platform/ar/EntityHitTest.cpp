/*
 * Casts the ray against each collision shape the scene walk hands over and keeps the closest hit
 * in one pass, with no list to sort.
 */
#include "Platform/ar/EntityHitTest.hpp"

#include "Platform/ar/CollisionShape.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/RayBoxHit.hpp"
#include "Platform/ar/internal/SceneCollisionShapes.hpp"

namespace platform::ar {

std::optional<EntityHitTest::Hit> EntityHitTest::nearest(const Scene& scene, const Ray& ray) {
    std::optional<Hit> best;
    forEachCollisionShape(scene, [&](const std::shared_ptr<Entity>& entity, const CollisionShape& shape,
                                     const Float4x4& world) {
        std::optional<float> distance = rayBoxHit(ray, shape, world);
        // Strictly less, so of two equal distances the one visited earlier stays.
        if (distance && (!best || *distance < best->distance)) best = Hit{entity, *distance};
    });
    return best;
}

}  // namespace platform::ar
