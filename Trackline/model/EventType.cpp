/*
 * Converts event types to raw texts and back through one table, and case numbers to types by a
 * range check against its size.
 */
#include "Trackline/model/EventType.hpp"

#include <array>

namespace trackline {

namespace {
// Indexed by the enum's numeric value, so the order must match EventType; a new case needs its
// text at the same position.
constexpr std::array<std::string_view, 9> eventTypeRawValues{"crash",     "screen", "action", "gesture", "selection",
                                                    "swipe",     "scroll", "progress", "alert"};
}

std::string_view rawValue(EventType type) { return eventTypeRawValues[static_cast<std::size_t>(type)]; }

std::optional<EventType> eventType(std::string_view text) {
    for (std::size_t i = 0; i < eventTypeRawValues.size(); ++i)
        if (eventTypeRawValues[i] == text) return static_cast<EventType>(i);
    return std::nullopt;
}

std::optional<EventType> eventType(std::int64_t caseNumber) {
    if (caseNumber < 0 || caseNumber >= static_cast<std::int64_t>(eventTypeRawValues.size())) return std::nullopt;
    return static_cast<EventType>(caseNumber);
}

}  // namespace trackline
