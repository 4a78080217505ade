/*
 * Decides which sections an event's detail shows and in what order, and which rows its course-work
 * section holds. planSections starts from a fixed list, lets the type and status rules take
 * sections out, then settles the banner, the image and the place of join, in that order, because
 * each later step looks at what the earlier ones left. courseWorkRows works apart from it and is
 * told by its caller whether the schedule section survived. Nothing is kept between calls except
 * constant tables, which are also what raw values are looked up in.
 */
#include "Zova/events/ui/detail/EventDetailSections.hpp"

#include <algorithm>

#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova::eventdetail {

namespace {

using Kind = EventDetailSectionKind;

// Does nothing when the kind is absent, so the rules below may overlap and remove the same section
// twice.
void removeSection(std::vector<Kind>& list, Kind kind) { list.erase(std::remove(list.begin(), list.end(), kind), list.end()); }
bool holds(const std::vector<Kind>& list, Kind kind) { return std::find(list.begin(), list.end(), kind) != list.end(); }

// The type and status steps of the rules, for an event that has `sessions` sessions.
void applyEventRules(std::vector<Kind>& list, const NUVTrainingEvent& event) {
    const std::size_t sessions = event.sessions().count();
    const EventStatus status = eventtype::statusOf(event.status());
    const EventType type = eventtype::typeOf(event.type());
    const bool ended = event.hasEnded();
    auto is = [status](std::initializer_list<EventStatus> any) { return std::find(any.begin(), any.end(), status) != any.end(); };

    // NoShow passes this test, but its type's case below still removes the section. What remains
    // is Waitlisted, and Registered until the event ends.
    if (!is({EventStatus::Registered, EventStatus::NoShow, EventStatus::Waitlisted})) removeSection(list, Kind::unregister);
    if (status == EventStatus::Registered && ended) removeSection(list, Kind::unregister);

    switch (type) {
        case EventType::Classroom:
        case EventType::InStore:
            removeSection(list, Kind::join);
            removeSection(list, Kind::instruction);
            // One session is enough to keep the schedule here; the map stays for these types.
            if (is({EventStatus::Canceled, EventStatus::Declined}) || sessions == 0) removeSection(list, Kind::schedule);
            if (is({EventStatus::NoShow, EventStatus::Incomplete})) removeSection(list, Kind::unregister);
            break;
        case EventType::Virtual:
            removeSection(list, Kind::map);
            // A missing threshold value counts as disabled.
            if (!event.virtualThresholdEnabled().value_or(false)) removeSection(list, Kind::instruction);
            if (ended) removeSection(list, Kind::join);
            // At most one branch applies. A status that none of them names, such as Registered,
            // passes through with its schedule and join untouched.
            if (is({EventStatus::Canceled, EventStatus::Declined})) {
                removeSection(list, Kind::schedule);
            } else if (is({EventStatus::Attended, EventStatus::Attending})) {
                if (sessions == 0) removeSection(list, Kind::schedule);
            } else if (is({EventStatus::NoShow, EventStatus::Incomplete})) {
                if (sessions == 0) removeSection(list, Kind::schedule);
                removeSection(list, Kind::join);
                removeSection(list, Kind::unregister);
            } else if (is({EventStatus::Waitlisted, EventStatus::Invited})) {
                // These learners see a schedule only from two sessions up: with one it goes, with
                // two it stays.
                if (sessions <= 1) removeSection(list, Kind::schedule);
                removeSection(list, Kind::join);
            }
            // Join and instruction never show together. This must come after every removal of
            // join: a registered learner with the threshold enabled sees join until the event
            // ends, and the instruction afterwards.
            if (holds(list, Kind::join)) removeSection(list, Kind::instruction);
            break;
        case EventType::Challenge:
            removeSection(list, Kind::join);
            removeSection(list, Kind::instruction);
            // Unlike the in-person types, a declined challenge keeps its schedule as long as it
            // has sessions.
            if (sessions == 0 || status == EventStatus::Canceled) removeSection(list, Kind::schedule);
            if (is({EventStatus::NoShow, EventStatus::Incomplete})) removeSection(list, Kind::unregister);
            break;
    }
}

// Moves `kind` in front of the entry that held `offset` before the move (to the end past it).
void moveInFrontOfOffset(std::vector<Kind>& list, Kind kind, std::size_t offset) {
    auto found = std::find(list.begin(), list.end(), kind);
    if (found == list.end()) return;
    // Without this return the anchor would be the kind itself; once erased it could not be found,
    // and the section would land at the end.
    if (offset < list.size() && list[offset] == kind) return;
    // The anchor is remembered by value because the erase shifts positions and invalidates
    // iterators. This relies on each kind being in the list at most once. With image, description,
    // join and offset 1 the anchor is description, giving image, join, description.
    std::optional<Kind> anchor = offset < list.size() ? std::optional<Kind>(list[offset]) : std::nullopt;
    list.erase(found);
    auto at = anchor ? std::find(list.begin(), list.end(), *anchor) : list.end();
    list.insert(at, kind);
}

}  // namespace

// The position in this table must equal the raw value, since sectionKindFromRawValue uses the raw
// value as an index.
const std::vector<EventDetailSectionKind>& allSectionKinds() {
    static const std::vector<Kind> all{Kind::banner,   Kind::image,       Kind::description, Kind::join,
                                       Kind::schedule, Kind::instruction, Kind::map,         Kind::unregister};
    return all;
}

std::optional<EventDetailSectionKind> sectionKindFromRawValue(int raw) {
    // The negative check comes before the cast, which would turn -1 into a huge index. With eight
    // kinds, 7 gives unregister and 8 gives nothing.
    if (raw < 0 || raw >= static_cast<int>(allSectionKinds().size())) return std::nullopt;
    return allSectionKinds()[static_cast<std::size_t>(raw)];
}

const std::vector<EventDetailCourseWork>& allCourseWork() {
    static const std::vector<EventDetailCourseWork> all{EventDetailCourseWork::courseSchedule, EventDetailCourseWork::prework,
                                                        EventDetailCourseWork::postwork};
    return all;
}

// The same lookup over three rows: 2 gives postwork, 3 gives nothing.
std::optional<EventDetailCourseWork> courseWorkFromRawValue(int raw) {
    if (raw < 0 || raw >= static_cast<int>(allCourseWork().size())) return std::nullopt;
    return allCourseWork()[static_cast<std::size_t>(raw)];
}

const char* courseWorkTitleKey(EventDetailCourseWork row) {
    switch (row) {
        case EventDetailCourseWork::courseSchedule: return "VST.EVENT.SCHEDULE.TITLE";
        case EventDetailCourseWork::prework: return "VST.EVENT.PREREQUISITES";
        case EventDetailCourseWork::postwork: return "VST.EVENT.POST.WORK";
    }
    // Reached only by a value outside the enumeration. Having no default lets compilers warn when
    // a new row lacks a key.
    return "";
}

std::string courseWorkTitle(EventDetailCourseWork row) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(courseWorkTitleKey(row));
}

// Fixed names that do not pass through the localizer, unlike courseWorkTitle.
const char* sectionName(EventDetailSectionKind kind) {
    switch (kind) {
        case Kind::banner: return "banner";
        case Kind::image: return "image";
        case Kind::description: return "description";
        case Kind::join: return "join";
        case Kind::schedule: return "schedule";
        case Kind::instruction: return "instruction";
        case Kind::map: return "map";
        case Kind::unregister: return "unregister";
    }
    return "";
}

const char* courseWorkName(EventDetailCourseWork row) {
    switch (row) {
        case EventDetailCourseWork::courseSchedule: return "courseSchedule";
        case EventDetailCourseWork::prework: return "prework";
        case EventDetailCourseWork::postwork: return "postwork";
    }
    return "";
}

// Without an event no rule runs: the banner and all other sections stay, and only the width
// decides about the image.
SectionPlan planSections(const NUVTrainingEvent* event, bool accessibilityTextSize, bool compactWidth) {
    SectionPlan plan;
    auto& list = plan.sections;
    list = {Kind::banner, Kind::description, Kind::join, Kind::schedule, Kind::instruction, Kind::map, Kind::unregister};
    if (event) {
        applyEventRules(list, *event);
        // An attending learner gets the banner in exactly one place: outside the list at ordinary
        // text sizes, inside it at accessibility sizes. Every other status gets none.
        if (eventtype::statusOf(event->status()) == EventStatus::Attending && !accessibilityTextSize) {
            plan.showsStickyBanner = true;
            removeSection(list, Kind::banner);
        } else if (eventtype::statusOf(event->status()) != EventStatus::Attending) {
            removeSection(list, Kind::banner);
        }
    }
    if (compactWidth) {
        // The image goes first, or second when a banner leads the list.
        if (!holds(list, Kind::image)) list.insert(list.begin() + (holds(list, Kind::banner) ? 1 : 0), Kind::image);
    } else {
        removeSection(list, Kind::image);
    }
    // The offset counts the banner, if present, plus one more section. In compact width that
    // section is the image, so image, description, join becomes image, join, description. In
    // regular width it is the description, and join is already in place.
    if (holds(list, Kind::join)) moveInFrontOfOffset(list, Kind::join, holds(list, Kind::banner) ? 2 : 1);
    return plan;
}

// Can be empty even when the schedule is shown: a single session without pre-work or post-work
// gives no rows. A null event with singleSession false gives only courseSchedule.
std::vector<EventDetailCourseWork> courseWorkRows(const NUVTrainingEvent* event, bool scheduleShown, bool singleSession) {
    std::vector<EventDetailCourseWork> rows;
    if (!scheduleShown) return rows;
    if (!singleSession) rows.push_back(EventDetailCourseWork::courseSchedule);
    if (event && event->hasPreWork()) rows.push_back(EventDetailCourseWork::prework);
    if (event && event->hasPostWork()) rows.push_back(EventDetailCourseWork::postwork);
    return rows;
}

}  // namespace zova::eventdetail
