#pragma once
// Recognises a finger held still for the minimum duration (0.5 s of clock by default): began once
// it has, changed as it moves, ended when it lifts; moving more than 10 points first, or lifting
// early, fails. Main thread only.

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform {

class LongPressGesture : public GestureRecognizer {
public:
    std::string_view className() const override { return "LongPressGesture"; }
    ~LongPressGesture() override;

    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void held();
    Point start_;
    Clock::Token timer_ = 0;
};

}  // namespace platform
