#pragma once
// A pinch that scales an entity the same on every axis: its scale when the fingers went down
// times the pinch's scale. It fails when the fingers do not go down on the entity. Installed by
// ARSceneView::installGestures. Main thread only.

#include <memory>

#include "Platform/ar/Float3.hpp"
#include "Platform/ui/gestures/PinchGesture.hpp"

namespace platform::ar {

class Entity;

class EntityScaleGesture : public PinchGesture {
public:
    explicit EntityScaleGesture(const std::shared_ptr<Entity>& entity);
    std::string_view className() const override { return "EntityScaleGesture"; }

    std::shared_ptr<Entity> entity() const { return entity_.lock(); }

    void touchesBegan(const TouchSet& touches, const Event& event) override;

private:
    std::weak_ptr<Entity> entity_;
    Float3 startScale_{1, 1, 1};
};

}  // namespace platform::ar
