/*
 * Scales an entity by the factor its PinchGesture base measures. touchesBegan checks the entity
 * and records its scale when the second finger lands, and the target added in the constructor
 * applies the factor to that scale.
 */
#include "Platform/arview/EntityScaleGesture.hpp"

#include "Platform/ar/Entity.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/arview/internal/EntityGestureSupport.hpp"

namespace platform::ar {

EntityScaleGesture::EntityScaleGesture(const std::shared_ptr<Entity>& entity) : entity_(entity) {
    // Registered, so isKindOf("PinchGesture") holds.
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("EntityScaleGesture")) registry.registerClass("EntityScaleGesture", "PinchGesture");
    // Ahead of the app's targets, so they see the entity at its new size.
    addTarget(nullptr, Action("entityScale", [this](Object*, const Event*) {
                  if (state() != GestureRecognizerState::Began && state() != GestureRecognizerState::Changed) return;
                  auto target = entity_.lock();
                  if (!target) return;
                  // Multiplies the recorded scale, not the current one, because the factor counts
                  // from the start: 0.5 with a pinch of 2 gives 1, however many changes came
                  // between.
                  target->setScale(startScale_ * float(scale()));
                  if (auto view = sceneViewOf(*this)) view->setNeedsDisplay();
              }));
}

void EntityScaleGesture::touchesBegan(const TouchSet& touches, const Event& event) {
    PinchGesture::touchesBegan(touches, event);
    // Read after the base has handled the touches, since it may have changed the state.
    if (state() != GestureRecognizerState::Possible || numberOfTouches() != 2) return;
    auto target = entity_.lock();
    if (!target || !startsOnEntity(*this, *target)) return setState(GestureRecognizerState::Failed);
    startScale_ = target->scale();
}

}  // namespace platform::ar
