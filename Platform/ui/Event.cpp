/*
 * Picks out an event's touches on one view, matched by pointer and kept in event order.
 */
#include "Platform/ui/Event.hpp"

#include "Platform/ui/View.hpp"

namespace platform {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet touches;
    for (auto& touch : allTouches)
        if (touch->view().get() == view) touches.push_back(touch);
    return touches;
}

}  // namespace platform
