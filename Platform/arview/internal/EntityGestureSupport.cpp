/*
 * Links touches to the entity tree and to world geometry, so that a gesture can ask whether it
 * began on its entity and where a ray lands on the plane the entity stands on.
 */
#include "Platform/arview/internal/EntityGestureSupport.hpp"

#include "Platform/ar/Entity.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform::ar {

std::shared_ptr<ARSceneView> sceneViewOf(const GestureRecognizer& recognizer) {
    return std::dynamic_pointer_cast<ARSceneView>(recognizer.view());
}

bool startsOnEntity(const GestureRecognizer& recognizer, const Entity& entity) {
    auto view = sceneViewOf(recognizer);
    if (!view) return false;
    // Climbs from the entity hit through its parents, comparing addresses, so a touch on a child
    // part counts for the whole.
    for (auto hit = view->entity(recognizer.locationInView(view.get())); hit; hit = hit->parent())
        if (hit.get() == &entity) return true;
    return false;
}

std::optional<Float3> meet(const Ray& ray, const StandingPlane& plane) {
    auto distance = ray.distanceToPlane(plane.point, plane.normal);
    if (!distance) return std::nullopt;
    return ray.at(*distance);
}

StandingPlane standingPlane(Entity& entity) {
    StandingPlane plane;
    plane.point = entity.worldMatrix().translationPart();
    std::shared_ptr<Entity> reference = entity.anchor();
    if (!reference) reference = entity.parent();
    if (reference) {
        Float3 up = reference->worldMatrix().transformDirection({0, 1, 0});
        // A zero direction cannot be normalised, so the default up stays in that case.
        if (length(up) > 0) plane.normal = normalize(up);
    }
    return plane;
}

}  // namespace platform::ar
