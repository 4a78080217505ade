/*
 * Stores a touch's position in window coordinates together with the one before it, and converts
 * either to a view's coordinates on request.
 */
#include "Platform/ui/core/Touch.hpp"

#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromWindow(location_) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromWindow(previousLocation_) : previousLocation_;
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> all;
    // Recognisers destroyed since the touch began are skipped, so the result may be shorter than
    // the stored list.
    for (auto& weak : recognizers_)
        if (auto recognizer = weak.lock()) all.push_back(recognizer);
    return all;
}

void Touch::setPhase(TouchPhase phase, double timestamp) {
    phase_ = phase;
    timestamp_ = timestamp;
}

void Touch::setLocationInWindow(Point location) {
    // Must come before the new position is stored, or both would be equal.
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace platform
