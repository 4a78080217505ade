#pragma once
// The sections of the event detail and the rows of its course-work section, and the rules that
// pick the sections of an event: by its type, the learner's status, its sessions, the text size
// and the width class. Plain values and functions, any thread (the rules read the record, so on
// its context's queue).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zova {

class NUVTrainingEvent;

enum class EventDetailSectionKind : int {
    banner = 0,
    image = 1,
    description = 2,
    join = 3,
    schedule = 4,
    instruction = 5,
    map = 6,
    unregister = 7,
};

enum class EventDetailCourseWork : int {
    courseSchedule = 0,
    prework = 1,
    postwork = 2,
};

namespace eventdetail {

// Every case, in raw-value order; none for a raw value of 8 or more (or below 0).
const std::vector<EventDetailSectionKind>& allSectionKinds();
std::optional<EventDetailSectionKind> sectionKindFromRawValue(int raw);
const std::vector<EventDetailCourseWork>& allCourseWork();
std::optional<EventDetailCourseWork> courseWorkFromRawValue(int raw);
// The row's localization key, and its text.
const char* courseWorkTitleKey(EventDetailCourseWork row);
std::string courseWorkTitle(EventDetailCourseWork row);
// "banner", "schedule", ...
const char* sectionName(EventDetailSectionKind kind);
const char* courseWorkName(EventDetailCourseWork row);

// What the section rules decide: the sections in display order, and whether the pending banner
// shows outside the list (always false without an event).
struct SectionPlan {
    std::vector<EventDetailSectionKind> sections;
    bool showsStickyBanner = false;
};

// The rules for an event (or none), at a text size and a width class.
SectionPlan planSections(const NUVTrainingEvent* event, bool accessibilityTextSize, bool compactWidth);

// The course-work rows of an event whose sections hold the schedule section.
std::vector<EventDetailCourseWork> courseWorkRows(const NUVTrainingEvent* event, bool scheduleShown, bool singleSession);

}  // namespace eventdetail

}  // namespace zova
