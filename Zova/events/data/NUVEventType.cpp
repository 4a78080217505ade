/*
 * Turns texts into event kinds and statuses by searching two constant tables, and sorts the
 * statuses into overlapping groups.
 */
#include "Zova/events/data/NUVEventType.hpp"

#include <array>
#include <utility>

namespace zova::eventtype {

namespace {

constexpr std::array<std::pair<std::string_view, EventType>, 4> typeTexts{{
    {"Classroom", EventType::Classroom},
    {"Virtual", EventType::Virtual},
    {"In Store", EventType::InStore},
    {"Challenge", EventType::Challenge},
}};

// The size is written out, so a new row needs a higher count as well. The texts are distinct, so
// the order of rows does not affect the result.
constexpr std::array<std::pair<std::string_view, EventStatus>, 9> statusTexts{{
    {"registered", EventStatus::Registered},
    {"cancelled", EventStatus::Canceled},
    {"no show", EventStatus::NoShow},
    {"attended", EventStatus::Attended},
    {"waitlisted", EventStatus::Waitlisted},
    {"invited", EventStatus::Invited},
    {"declined", EventStatus::Declined},
    {"incomplete", EventStatus::Incomplete},
    {"attending", EventStatus::Attending},
}};

}  // namespace

EventType fromTypeString(std::string_view text) {
    for (const auto& [known, type] : typeTexts)
        if (text == known) return type;
    return EventType::Classroom;
}

EventStatus fromStatusString(std::string_view text) {
    for (const auto& [known, status] : statusTexts)
        if (text == known) return status;
    // An unknown text therefore passes isPostWorkStatus but fails the other two tests, just as a
    // real "declined" does.
    return EventStatus::Declined;
}

// Wider than the course-work test below: NoShow and Declined pass here and fail there.
bool isPostWorkStatus(EventStatus status) {
    return status != EventStatus::Canceled && status != EventStatus::Waitlisted && status != EventStatus::Invited;
}

bool isCourseWorkStatus(EventStatus status) {
    return status == EventStatus::Registered || status == EventStatus::Attended || status == EventStatus::Incomplete ||
           status == EventStatus::Attending;
}

bool isOpenStatus(EventStatus status) { return status != EventStatus::Canceled && status != EventStatus::Declined; }

}  // namespace zova::eventtype
