#include "Platform/arview/EntityTranslationGesture.hpp"

#include "Platform/ar/Entity.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"

namespace platform::ar {

EntityTranslationGesture::EntityTranslationGesture(const std::shared_ptr<Entity>& entity) : entity_(entity) {
    // Registered, so isKindOf("PanGesture") holds.
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("EntityTranslationGesture"))
        registry.registerClass("EntityTranslationGesture", "PanGesture");
    // Two fingers are the twist's and the pinch's.
    maximumNumberOfTouches = 1;
    // Ahead of the app's targets, so they see the entity where the finger has it.
    addTarget(nullptr, Action("entityTranslation", [this](Object*, const Event*) {
                  if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) follow();
              }));
}

void EntityTranslationGesture::touchesBegan(const TouchSet& touches, const Event& event) {
    PanGesture::touchesBegan(touches, event);
    if (state() != GestureRecognizerState::Possible || numberOfTouches() != 1) return;
    auto target = entity_.lock();
    auto view = sceneViewOf(*this);
    if (!target || !view || !startsOnEntity(*this, *target)) return setState(GestureRecognizerState::Failed);
    plane_ = standingPlane(*target);
    auto ray = view->ray(locationInView(view.get()));
    auto grabbed = ray ? meet(*ray, plane_) : std::nullopt;
    if (!grabbed) return setState(GestureRecognizerState::Failed);
    grabOffset_ = plane_.point - *grabbed;
}

void EntityTranslationGesture::follow() {
    auto target = entity_.lock();
    auto view = sceneViewOf(*this);
    if (!target || !view) return;
    auto ray = view->ray(locationInView(view.get()));
    auto under = ray ? meet(*ray, plane_) : std::nullopt;
    // A finger above the horizon leaves the entity where it was.
    if (!under) return;
    const Float3 world = *under + grabOffset_;
    auto parent = target->parent();
    target->setPosition(parent ? parent->convertPositionFrom(world, nullptr) : world);
    view->setNeedsDisplay();
}

}  // namespace platform::ar
