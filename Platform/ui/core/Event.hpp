#pragma once
// An input event: a set of touches, a motion (shake) or key presses. Every event passes through
// Application::sendEvent. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/Press.hpp"
#include "Platform/ui/core/Touch.hpp"

namespace platform {

enum class EventType { Touches, Motion, Presses };
enum class EventSubtype { None, MotionShake };

class Event {
public:
    EventType type = EventType::Touches;
    EventSubtype subtype = EventSubtype::None;
    double timestamp = 0;
    // Every touch of the event, whatever its phase.
    TouchSet allTouches;
    // For Presses: every key of the event.
    std::vector<Press> allPresses;

    static Event shake(double timestamp);

    TouchSet touchesForView(const View* view) const;
};

}  // namespace platform
