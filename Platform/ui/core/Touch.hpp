#pragma once
// One finger on the screen. Its phases carry the numbers the app reads (began 0 ... cancelled 4).
// The window fixes the touched view when the touch begins and sends its later phases there.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/geometry/Point.hpp"

namespace platform {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch : public Object {
public:
    Touch() = default;
    std::string_view className() const override { return "Touch"; }

    TouchPhase phase() const { return phase_; }
    // Seconds since 1970 on the clock, when the phase was last set.
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // In `view`'s coordinates; the window's when `view` is empty.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    // The recognisers that see this touch (fixed when it begins).
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // For whoever makes touches (the test driver, the later interactive window).
    void setPhase(TouchPhase phase, double timestamp);
    void setLocationInWindow(Point location);
    void setTapCount(int count) { tapCount_ = count; }
    void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }

private:
    friend class Window;
    friend class GestureRecognizer;
    TouchPhase phase_ = TouchPhase::Began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;
    Point previousLocation_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    // A recogniser took it over: the view had its cancel and hears nothing more.
    bool cancelledForView_ = false;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace platform
