#pragma once
// Recognises a drag: began once the fingers move 10 points, changed on every move after, ended
// when they lift. Translation and velocity are read in any view's coordinates. Main thread only.

#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform {

class PanGesture : public GestureRecognizer {
public:
    static constexpr double Hysteresis = 10;

    std::string_view className() const override { return "PanGesture"; }

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1 << 20;

    // Since the drag began (or the last setTranslation), in `view`'s coordinates (the window's
    // when empty).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last move.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Point start_;
    Point previous_;
    Point current_;
    double previousTime_ = 0;
    double currentTime_ = 0;
};

}  // namespace platform
