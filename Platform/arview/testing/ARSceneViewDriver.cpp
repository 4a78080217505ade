/*
 * Turns gestures given in the view's coordinates into touches in the window. Taps and drags are
 * handed to the TestDriver, while twists and pinches both go through twistAndPinch with the other
 * effect neutral (scale 1 or angle 0). That method builds its own two touches, and moves the clock
 * one frame between events so that their timestamps advance.
 */
#include "Platform/arview/testing/ARSceneViewDriver.hpp"

#include <cmath>

#include "Platform/arview/ARSceneView.hpp"
#include "Platform/arview/CoachingOverlayView.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform::ar {

namespace {

double now() { return Clock::shared().now().timeIntervalSince1970; }

Event fingers(const TouchSet& touches) {
    Event event;
    event.type = EventType::Touches;
    event.timestamp = now();
    event.allTouches = touches;
    return event;
}

}  // namespace

ARSceneViewDriver::ARSceneViewDriver(TestDriver& driver, std::shared_ptr<ARSceneView> view)
    : driver_(driver), view_(std::move(view)) {}

Point ARSceneViewDriver::inWindow(Point point) const { return view_->convertPointToWindow(point); }

void ARSceneViewDriver::tap(Point point) { driver_.tapAt(inWindow(point)); }

void ARSceneViewDriver::drag(Point from, Point to, int steps) { driver_.pan(inWindow(from), inWindow(to), steps); }

void ARSceneViewDriver::twist(Point centre, double radians, int steps) { twistAndPinch(centre, radians, 1, steps); }

void ARSceneViewDriver::pinch(Point centre, double scale, int steps) { twistAndPinch(centre, 0, scale, steps); }

void ARSceneViewDriver::twistAndPinch(Point centre, double radians, double scale, int steps) {
    // At least one move is needed to reach the end position, and the count is a divisor below.
    if (steps < 1) steps = 1;
    const Point c = inWindow(centre);
    auto a = std::make_shared<Touch>(), b = std::make_shared<Touch>();
    // Sets both fingers opposite each other about the centre. With scale 2 at fraction 0.5, half
    // is 30 * 1.5 = 45, so they are 90 apart, turned by half the angle.
    auto place = [&](double fraction) {
        const double half = FingerSpan / 2 * (1 + (scale - 1) * fraction);
        const double angle = radians * fraction;
        const double dx = half * std::cos(angle), dy = half * std::sin(angle);
        a->setLocationInWindow({c.x - dx, c.y - dy});
        b->setLocationInWindow({c.x + dx, c.y + dy});
    };
    for (auto& touch : {a, b}) touch->setWindow(driver_.window());
    // Twice, so the previous location is the first one too.
    place(0);
    place(0);
    // Both touches take the new phase before the one event is sent, so recognisers never see just
    // one finger changed.
    auto phase = [&](TouchPhase p) {
        a->setPhase(p, now());
        b->setPhase(p, now());
        driver_.application()->sendEvent(fingers({a, b}));
    };
    phase(TouchPhase::Began);
    for (int i = 1; i <= steps; ++i) {
        driver_.advance(TestDriver::FrameInterval);
        place(double(i) / steps);
        phase(TouchPhase::Moved);
    }
    driver_.advance(TestDriver::FrameInterval);
    // Sent from the last position, one frame after the last move.
    phase(TouchPhase::Ended);
    driver_.runUntilIdle();
}

void ARSceneViewDriver::advanceFrames(int count) {
    for (int i = 0; i < count; ++i) driver_.advance(TestDriver::FrameInterval);
}

void ARSceneViewDriver::requestReset(CoachingOverlayView& overlay) {
    overlay.requestSessionReset();
    driver_.runUntilIdle();
}

}  // namespace platform::ar
