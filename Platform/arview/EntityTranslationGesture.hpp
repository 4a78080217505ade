#pragma once
// A one-finger drag that moves an entity along the plane it stands on (the plane through its
// position across its anchor's Y axis): the point of the plane under the finger keeps the offset
// it had from the entity when the finger went down. It fails when the finger does not go down on
// the entity. Installed by ARSceneView::installGestures. Main thread only.

#include <memory>

#include "Platform/ar/Float3.hpp"
#include "Platform/arview/internal/EntityGestureSupport.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"

namespace platform::ar {

class Entity;

class EntityTranslationGesture : public PanGesture {
public:
    explicit EntityTranslationGesture(const std::shared_ptr<Entity>& entity);
    std::string_view className() const override { return "EntityTranslationGesture"; }

    std::shared_ptr<Entity> entity() const { return entity_.lock(); }

    void touchesBegan(const TouchSet& touches, const Event& event) override;

private:
    void follow();

    std::weak_ptr<Entity> entity_;
    StandingPlane plane_;
    // The entity's world position minus where the finger's ray met the plane.
    Float3 grabOffset_;
};

}  // namespace platform::ar
