#pragma once
// The three sections of the all-events list, Invited, Active and Past (raw values 0, 1, 2, in
// that order), with their segment titles and empty-state descriptions.

#include <array>
#include <optional>
#include <string>

namespace zova {

enum class EventFilter { Invited = 0, Active = 1, Past = 2 };

namespace eventfilter {

inline constexpr std::array<EventFilter, 3> allCases{EventFilter::Invited, EventFilter::Active, EventFilter::Past};
inline constexpr const char* InvitedTitleKey = "VST.EVENTS.INVITED.TITLE";
inline constexpr const char* ActiveTitleKey = "VST.EVENTS.ACTIVE.TITLE";
inline constexpr const char* PastTitleKey = "VST.EVENTS.PAST.TITLE";
// The invited one has no ".TEXT" ending.
inline constexpr const char* InvitedEmptyKey = "VST.EVENTS.INVITED.EMPTY.DESCRIPTION";
inline constexpr const char* ActiveEmptyKey = "VST.EVENTS.ACTIVE.EMPTY.DESCRIPTION.TEXT";
inline constexpr const char* PastEmptyKey = "VST.EVENTS.PAST.EMPTY.DESCRIPTION.TEXT";

// None for 3 or more (or a negative value).
std::optional<EventFilter> fromRawValue(int raw);
inline int rawValue(EventFilter filter) { return static_cast<int>(filter); }
std::string title(EventFilter filter);
std::string emptyDescription(EventFilter filter);
// "Invited", "Active", "Past" (descriptions).
const char* name(EventFilter filter);

}  // namespace eventfilter
}  // namespace zova
