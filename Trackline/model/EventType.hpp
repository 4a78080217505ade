#pragma once
// The kinds of event. The case order gives the numbers that callers by message name use.

#include <cstdint>
#include <optional>
#include <string_view>

namespace trackline {

enum class EventType { crash, screen, action, gesture, selection, swipe, scroll, progress, alert };

std::string_view rawValue(EventType type);
// Exact, case-sensitive match of a raw text.
[[nodiscard]] std::optional<EventType> eventType(std::string_view rawValue);
// The case of number 0 (crash) to 8 (alert); nothing for any other number.
[[nodiscard]] std::optional<EventType> eventType(std::int64_t caseNumber);

}  // namespace trackline
