#pragma once
// The six orders of the all-events list: by date, title or event type (the key, raw value modulo
// 3), ascending for raw values 0-2 and descending for 3-5. Where a key alone is kept it is held as
// its ascending case.

#include <array>
#include <optional>
#include <string>

namespace zova {

enum class EventSortByType {
    EventDateAscending = 0,
    EventTitleAscending = 1,
    EventTypeAscending = 2,
    EventDateDescending = 3,
    EventTitleDescending = 4,
    EventTypeDescending = 5,
};

namespace eventsort {

inline constexpr std::array<EventSortByType, 6> allCases{
    EventSortByType::EventDateAscending,  EventSortByType::EventTitleAscending,  EventSortByType::EventTypeAscending,
    EventSortByType::EventDateDescending, EventSortByType::EventTitleDescending, EventSortByType::EventTypeDescending};
inline constexpr const char* DateTitleKey = "VST.EVENTS.ACTIONSHEET.SORT.DATE.TITLE";
inline constexpr const char* TitleTitleKey = "VST.EVENTS.ACTIONSHEET.SORT.TITLE.TITLE";
inline constexpr const char* EventTypeTitleKey = "VST.EVENTS.ACTIONSHEET.SORT.EVENTTYPE.TITLE";
// A format with one string argument.
inline constexpr const char* SortedByKey = "VST.EVENTS.SORTED.BY.TITLE";

// None for 6 or more (or a negative value).
std::optional<EventSortByType> fromRawValue(int raw);
inline int rawValue(EventSortByType order) { return static_cast<int>(order); }
inline bool isDescending(EventSortByType order) { return rawValue(order) > 2; }
// The ascending case of the order's key (0 date, 1 title, 2 event type).
inline EventSortByType keyOf(EventSortByType order) { return static_cast<EventSortByType>(rawValue(order) % 3); }
inline EventSortByType descendingOf(EventSortByType order) { return static_cast<EventSortByType>(rawValue(order) % 3 + 3); }
// The key's localized name, the same for both directions.
std::string sortTitle(EventSortByType order);
// "Sorted by <sortTitle>": the direction is the header's arrow.
std::string sortedByText(EventSortByType order);
// "EventDateAscending" ... (descriptions).
const char* name(EventSortByType order);
// The format's "%@" (or "%1$@") filled with the argument.
std::string formatted(const std::string& format, const std::string& argument);

}  // namespace eventsort
}  // namespace zova
