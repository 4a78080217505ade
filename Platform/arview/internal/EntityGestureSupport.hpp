#pragma once
// What the entity gestures share: the AR view they are on, whether a gesture starts on its
// entity, and the surface that entity stands on. Main thread.

#include <memory>
#include <optional>

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Ray.hpp"

namespace platform {
class GestureRecognizer;
}  // namespace platform

namespace platform::ar {

class ARSceneView;
class Entity;

std::shared_ptr<ARSceneView> sceneViewOf(const GestureRecognizer& recognizer);
// The entity under the touches' centroid is `entity` or one of its descendants.
bool startsOnEntity(const GestureRecognizer& recognizer, const Entity& entity);

struct StandingPlane {
    Float3 point;
    // Unit length, in world space.
    Float3 normal{0, 1, 0};
};
// Through the entity's position, along the Y axis of its anchor (the surface's normal where it
// was placed on a raycast result), else of its parent, else up.
StandingPlane standingPlane(Entity& entity);
// Where the ray meets the plane ahead of its origin; none when parallel or behind.
std::optional<Float3> meet(const Ray& ray, const StandingPlane& plane);

}  // namespace platform::ar
