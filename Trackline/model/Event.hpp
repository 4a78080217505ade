#pragma once
// One completed event, on its way from the facade to the line formatter.

#include "Trackline/model/EventType.hpp"
#include "Trackline/model/LogAttribute.hpp"

namespace trackline {

struct Event {
    EventType type = EventType::action;
    Attributes properties;

    bool operator==(const Event&) const = default;
};

}  // namespace trackline
