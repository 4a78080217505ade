#include "Platform/ar/internal/SceneCollisionShapes.hpp"

#include "Platform/ar/AnchorEntity.hpp"
#include "Platform/ar/CollisionComponent.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/Scene.hpp"

namespace platform::ar {
namespace {

// The world matrix carried down: one product per entity, no walks up the parents.
void visitEntity(const std::shared_ptr<Entity>& entity, const Float4x4& parentWorld, const CollisionShapeVisitor& visit) {
    if (!entity->isEnabled()) return;
    const Float4x4 world = parentWorld * entity->transform().matrix();
    if (const auto* collision = entity->components().find<CollisionComponent>())
        for (const CollisionShape& shape : collision->shapes) visit(entity, shape, world);
    for (const auto& child : entity->children()) visitEntity(child, world, visit);
}

}  // namespace

void forEachCollisionShape(const Scene& scene, const CollisionShapeVisitor& visit) {
    for (const auto& anchor : scene.anchors()) {
        // An anchor may itself sit below a disabled entity outside the scene's list.
        if (!anchor->isEnabledInHierarchy()) continue;
        std::shared_ptr<Entity> root = anchor;
        visitEntity(root, anchor->parent() ? anchor->parent()->worldMatrix() : Float4x4::identity(), visit);
    }
}

}  // namespace platform::ar
