#pragma once
// Recognises a stroke of at least 50 points in one of its directions (right 1, left 2, up 4,
// down 8; right by default), more along that direction than across it. Main thread only.

#include "Platform/ui/gestures/GestureRecognizer.hpp"

namespace platform {

namespace SwipeDirection {
inline constexpr unsigned Right = 1;
inline constexpr unsigned Left = 2;
inline constexpr unsigned Up = 4;
inline constexpr unsigned Down = 8;
}  // namespace SwipeDirection

class SwipeGesture : public GestureRecognizer {
public:
    static constexpr double MinimumDistance = 50;

    std::string_view className() const override { return "SwipeGesture"; }

    unsigned direction = SwipeDirection::Right;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    Point start_;
};

}  // namespace platform
