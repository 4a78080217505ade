#include "Platform/ar/EntityHitTest.hpp"

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/RayBoxHit.hpp"
#include "Platform/ar/Scene.hpp"

namespace platform::ar {
namespace {

// Depth first with the world matrix carried down: one product per entity, no walks up the parents.
void visitForHit(const std::shared_ptr<Entity>& entity, const Float4x4& parentWorld, const Ray& ray,
                 std::optional<EntityHitTest::Hit>& best) {
    if (!entity->isEnabled()) return;
    Float4x4 world = parentWorld * entity->transform().matrix();
    if (const auto* collision = entity->components().find<CollisionComponent>()) {
        for (const CollisionShape& shape : collision->shapes) {
            std::optional<float> distance = rayBoxHit(ray, shape, world);
            if (distance && (!best || *distance < best->distance)) best = EntityHitTest::Hit{entity, *distance};
        }
    }
    for (const auto& child : entity->children()) visitForHit(child, world, ray, best);
}

}  // namespace

std::optional<EntityHitTest::Hit> EntityHitTest::nearest(const Scene& scene, const Ray& ray) {
    std::optional<Hit> best;
    for (const auto& anchor : scene.anchors()) {
        // An anchor may itself sit below a disabled entity outside the scene's list.
        if (!anchor->isEnabledInHierarchy()) continue;
        std::shared_ptr<Entity> root = anchor;
        visitForHit(root, anchor->parent() ? anchor->parent()->worldMatrix() : Float4x4::identity(), ray, best);
    }
    return best;
}

}  // namespace platform::ar
