#pragma once
// Drives an AR view as a user would, for tests and scripted runs: real touches through the
// application (as the toolkit's TestDriver sends them), at points in the view's own coordinates,
// and frames on the manual clock. Main thread only.

#include <memory>

#include "Platform/ui/geometry/Point.hpp"

namespace platform {
class TestDriver;
}  // namespace platform

namespace platform::ar {

class ARSceneView;
class CoachingOverlayView;

class ARSceneViewDriver {
public:
    // Fingers of a twist or a pinch start this far apart.
    static constexpr double FingerSpan = 60;

    ARSceneViewDriver(TestDriver& driver, std::shared_ptr<ARSceneView> view);

    void tap(Point point);
    // One finger from `from` to `to` in `steps` moves, a frame apart.
    void drag(Point from, Point to, int steps = 10);
    // Two fingers about `centre`, the line between them turned by `radians` (clockwise on screen),
    // their distance kept.
    void twist(Point centre, double radians, int steps = 10);
    // Two fingers about `centre`, their distance multiplied by `scale`, their direction kept.
    void pinch(Point centre, double scale, int steps = 10);
    // Both at once: the line between the fingers turned and their distance scaled.
    void twistAndPinch(Point centre, double radians, double scale, int steps = 10);
    // Sixtieths of a second on the clock, each one run until idle: the session's frames.
    void advanceFrames(int count);
    // The overlay's start-over control.
    void requestReset(CoachingOverlayView& overlay);

private:
    Point inWindow(Point point) const;

    TestDriver& driver_;
    std::shared_ptr<ARSceneView> view_;
};

}  // namespace platform::ar
