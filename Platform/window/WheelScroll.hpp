#pragma once
// The wheel and the touchpad as a finger on a scroll view: the innermost scroll view under the
// pointer that can move on the axis is dragged through its own dragging (beginDragging, dragTo,
// endDragging), so deceleration, paging and the delegate's target rewrite run as with a finger.
// The drag ends EndDelay after the last scroll with the velocity of the recent ones. Main thread
// only.

#include <memory>
#include <vector>

#include "Platform/ui/geometry/Point.hpp"

namespace platform {

class ScrollView;
class Timer;
class Window;

class WheelScroll {
public:
    static constexpr double EndDelay = 0.120;
    // Points a wheel step moves.
    static constexpr double StepPoints = 40;
    // Scrolls within this many seconds of the last make the velocity.
    static constexpr double VelocityWindow = 0.1;

    WheelScroll() = default;
    ~WheelScroll();
    WheelScroll(const WheelScroll&) = delete;
    WheelScroll& operator=(const WheelScroll&) = delete;

    // A scroll at a window point: `delta` in points, in the content offset's direction (down and
    // right positive), at `time` (seconds on the clock). Whether a scroll view took it.
    bool scroll(Window& window, Point location, Point delta, double time);
    // Ends a running drag now (the window goes away).
    void finish();
    bool isDragging() const { return !view_.expired(); }

private:
    void end();

    std::weak_ptr<ScrollView> view_;
    Point translation_;
    struct Sample {
        double time;
        Point translation;
    };
    std::vector<Sample> samples_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform
