#pragma once
// An input event: a set of touches, or a motion (shake). Every event passes through
// Application::sendEvent. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/Touch.hpp"

namespace platform {

enum class EventType { Touches, Motion };
enum class EventSubtype { None, MotionShake };

class Event {
public:
    EventType type = EventType::Touches;
    EventSubtype subtype = EventSubtype::None;
    double timestamp = 0;
    // Every touch of the event, whatever its phase.
    TouchSet allTouches;

    TouchSet touchesForView(const View* view) const;
};

}  // namespace platform
