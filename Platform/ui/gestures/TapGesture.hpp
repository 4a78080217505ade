#pragma once
// Recognises taps: the required number of fingers lifted within 10 points of where they went
// down, the last with the required tap count. Main thread only.

#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform {

class TapGesture : public GestureRecognizer {
public:
    static constexpr double AllowableMovement = 10;

    std::string_view className() const override { return "TapGesture"; }

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Point start_;
    int touchesSeen_ = 0;
};

}  // namespace platform
