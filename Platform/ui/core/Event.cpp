/*
 * Picks out an event's touches by view and builds the shake event, which carries no touches.
 */
#include "Platform/ui/core/Event.hpp"

#include "Platform/ui/core/View.hpp"

namespace platform {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet touches;
    // Matches the exact view; touches on its subviews are left out.
    for (auto& touch : allTouches)
        if (touch->view().get() == view) touches.push_back(touch);
    return touches;
}

Event Event::shake(double timestamp) {
    Event event;
    event.type = EventType::Motion;
    event.subtype = EventSubtype::MotionShake;
    event.timestamp = timestamp;
    return event;
}

}  // namespace platform
