#pragma once
// A two-finger twist that turns an entity about the normal of the plane it stands on (its
// anchor's Y axis). rotation() is the angle the line between the fingers has turned since they
// went down, in radians, clockwise on screen; the entity turns the same way as seen from the
// camera. Began once the fingers have turned 0.1 rad, changed after, ended when a finger lifts.
// It fails when the fingers do not go down on the entity, or more than two come. Installed by
// ARSceneView::installGestures. Main thread only.

#include <memory>

#include "Platform/ar/Quaternion.hpp"
#include "Platform/arview/internal/EntityGestureSupport.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform::ar {

class Entity;

class EntityRotationGesture : public GestureRecognizer {
public:
    static constexpr double BeginAngle = 0.1;

    explicit EntityRotationGesture(const std::shared_ptr<Entity>& entity);
    std::string_view className() const override { return "EntityRotationGesture"; }

    std::shared_ptr<Entity> entity() const { return entity_.lock(); }
    double rotation() const { return rotation_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double fingerAngle() const;
    void turn();

    std::weak_ptr<Entity> entity_;
    StandingPlane plane_;
    Quaternion startOrientation_;
    double startAngle_ = 0;
    double rotation_ = 0;
    bool tracking_ = false;
};

}  // namespace platform::ar
