#pragma once
// The collision boxes of a scene's entities that are enabled in the hierarchy, depth first in the
// scene's order, each with its entity's world matrix. Main thread, like the scene.

#include <functional>
#include <memory>

namespace platform::ar {

class Entity;
class Scene;
struct CollisionShape;
struct Float4x4;

using CollisionShapeVisitor =
    std::function<void(const std::shared_ptr<Entity>& entity, const CollisionShape& shape, const Float4x4& entityWorld)>;

void forEachCollisionShape(const Scene& scene, const CollisionShapeVisitor& visit);

}  // namespace platform::ar
