#pragma once
// Recognises two fingers moving apart or together: scale is their distance over the distance
// when they went down; began once it has changed by 2%, changed after, ended when a finger lifts.
// Main thread only.

#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform {

class PinchGesture : public GestureRecognizer {
public:
    std::string_view className() const override { return "PinchGesture"; }

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale, base_ = currentDistance() / (scale > 0 ? scale : 1); }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double currentDistance() const;
    double base_ = 0;
    double scale_ = 1;
};

}  // namespace platform
