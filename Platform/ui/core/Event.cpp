#include "Platform/ui/core/Event.hpp"

#include "Platform/ui/core/View.hpp"

namespace platform {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet touches;
    for (auto& touch : allTouches)
        if (touch->view().get() == view) touches.push_back(touch);
    return touches;
}

}  // namespace platform
