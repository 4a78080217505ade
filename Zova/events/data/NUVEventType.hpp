#pragma once
// The kind of a training event and the learner's registration status, read from the back end's
// texts. Each reading is total: an unknown text falls back to one fixed case. Callers read an
// absent status as Invited (unread counts state their own rule) and an absent type as Classroom.

#include <optional>
#include <string>
#include <string_view>

namespace zova {

enum class EventType { Classroom, Virtual, InStore, Challenge };

enum class EventStatus { Registered, Canceled, NoShow, Attended, Waitlisted, Declined, Invited, Incomplete, Attending };

struct EventTypeStruct {
    EventType type = EventType::Classroom;
    bool operator==(const EventTypeStruct&) const = default;
};

struct EventStatusStruct {
    EventStatus status = EventStatus::Declined;
    bool operator==(const EventStatusStruct&) const = default;
};

namespace eventtype {

// Exact, case-sensitive: "Classroom", "Virtual", "In Store", "Challenge"; else Classroom.
EventType fromTypeString(std::string_view text);
// Exact, case-sensitive: the nine status texts ("cancelled" with two l, "no show" with a blank);
// else Declined.
EventStatus fromStatusString(std::string_view text);

// An absent text as the callers' convention reads it.
inline EventType typeOf(const std::optional<std::string>& text) { return fromTypeString(text ? *text : ""); }
inline EventStatus statusOf(const std::optional<std::string>& text) {
    return text ? fromStatusString(*text) : EventStatus::Invited;
}

// Every status but Canceled, Waitlisted and Invited.
bool isPostWorkStatus(EventStatus status);
// Registered, Attended, Incomplete, Attending.
bool isCourseWorkStatus(EventStatus status);
// Every status but Canceled and Declined.
bool isOpenStatus(EventStatus status);

}  // namespace eventtype
}  // namespace zova

template <>
struct std::hash<zova::EventTypeStruct> {
    std::size_t operator()(const zova::EventTypeStruct& value) const noexcept {
        return std::hash<int>()(static_cast<int>(value.type));
    }
};
template <>
struct std::hash<zova::EventStatusStruct> {
    std::size_t operator()(const zova::EventStatusStruct& value) const noexcept {
        return std::hash<int>()(static_cast<int>(value.status));
    }
};
