/*
 * Turns an entity by the angle the line between two fingers has swept since the second one landed.
 * touchesBegan records the plane, orientation and finger angle at the start, touchesMoved measures
 * against them, and the target added in the constructor calls turn() to apply the result. As each
 * turn starts from the recorded orientation, rounding does not build up over a long twist.
 */
#include "Platform/arview/EntityRotationGesture.hpp"

#include <cmath>
#include <numbers>

#include "Platform/ar/Entity.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/core/Touch.hpp"

namespace platform::ar {

EntityRotationGesture::EntityRotationGesture(const std::shared_ptr<Entity>& entity) : entity_(entity) {
    // Registered, so isKindOf("GestureRecognizer") holds.
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("EntityRotationGesture"))
        registry.registerClass("EntityRotationGesture", "GestureRecognizer");
    // Ahead of the app's targets, so they see the entity turned.
    addTarget(nullptr, Action("entityRotation", [this](Object*, const Event*) {
                  if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) turn();
              }));
}

// Callers make sure there are two touches. With y growing downwards a larger angle is clockwise: a
// second finger moving from right of the first to below it goes from 0 to π/2.
double EntityRotationGesture::fingerAngle() const {
    Point a = touches()[0]->locationInView(nullptr), b = touches()[1]->locationInView(nullptr);
    return std::atan2(b.y - a.y, b.x - a.x);
}

void EntityRotationGesture::touchesBegan(const TouchSet&, const Event&) {
    if (numberOfTouches() > 2) return setState(GestureRecognizerState::Failed);
    if (numberOfTouches() != 2 || state() != GestureRecognizerState::Possible) return;
    auto target = entity_.lock();
    if (!target || !startsOnEntity(*this, *target)) return setState(GestureRecognizerState::Failed);
    plane_ = standingPlane(*target);
    startOrientation_ = target->orientation();
    startAngle_ = fingerAngle();
    rotation_ = 0;
    tracking_ = true;
}

void EntityRotationGesture::touchesMoved(const TouchSet&, const Event&) {
    if (!tracking_ || numberOfTouches() != 2) return;
    // From 3.0 to -3.0 rad the plain difference is -6.0, which the remainder below turns into
    // about 0.28.
    double turned = fingerAngle() - startAngle_;
    // The short way round, whichever side of ±π the line crossed.
    turned = std::remainder(turned, 2 * std::numbers::pi);
    rotation_ = turned;
    if (state() == GestureRecognizerState::Possible) {
        if (std::abs(rotation_) >= BeginAngle) setState(GestureRecognizerState::Began);
    } else if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
    }
}

void EntityRotationGesture::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else if (state() == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

// The plane and orientation may stay stale, as touchesBegan writes both before it sets tracking_
// again.
void EntityRotationGesture::reset() {
    rotation_ = 0;
    startAngle_ = 0;
    tracking_ = false;
}

void EntityRotationGesture::turn() {
    auto target = entity_.lock();
    auto view = sceneViewOf(*this);
    if (!target || !view) return;
    // Clockwise on screen is clockwise seen from the camera: a negative turn about a normal that
    // faces the camera.
    const Float3 toCamera = view->cameraTransform().translationPart() - plane_.point;
    const float facing = dot(plane_.normal, toCamera) >= 0 ? 1.0f : -1.0f;
    auto parent = target->parent();
    // The orientation set below is relative to the parent, so the world normal is brought into the
    // parent's space first.
    Float3 axis = parent ? parent->worldMatrix().affineInverse().transformDirection(plane_.normal) : plane_.normal;
    if (!(length(axis) > 0)) return;
    // For a camera on the normal's side a clockwise 0.5 rad becomes -0.5 about the axis; from the
    // other side it is +0.5.
    const Quaternion turn = Quaternion::fromAngleAxis(-facing * float(rotation_), normalize(axis));
    target->setOrientation((turn * startOrientation_).normalized());
    view->setNeedsDisplay();
}

}  // namespace platform::ar
