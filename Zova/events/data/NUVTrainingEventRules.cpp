// The event record's read-only rules: status and dates, course work and credits, pending counts.
#include <cmath>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Event = NUVTrainingEvent;

std::string localized(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

std::int64_t nowMilliseconds() { return NUVDateAdditions::currentTimeInMilliseconds(); }
// Integer division drops the seconds: 119999 ms is minute 1, not 2.
std::int64_t minutesOf(std::int64_t milliseconds) { return milliseconds / 60000; }
platform::Date dateOf(std::int64_t milliseconds) {
    return NUVDateAdditions::dateFromTimeStamp(static_cast<double>(milliseconds));
}

EventStatus statusOf(const Event& event) { return eventtype::statusOf(event.status()); }
// The status as read where a missing one is neither invited nor anything else.
std::optional<EventStatus> presentStatusOf(const Event& event) {
    // Keeping a missing status apart lets each caller choose its own answer: isRegistrationAllowed
    // and isEnrolledAndOpen accept it, while effectiveDateValue falls back to the event's own
    // dates.
    auto text = event.status();
    return text ? std::optional<EventStatus>(eventtype::fromStatusString(*text)) : std::nullopt;
}

// A null event is never open. The same status test serves pre-work as well as post-work.
bool isOpenForCourseWork(const std::shared_ptr<Event>& event) {
    return event && eventtype::isPostWorkStatus(statusOf(*event));
}

// Pending pre-work of a course: open assessments plus assets recorded as not completed.
std::int64_t pendingPreWork(const NUVTrainingCourse& course) {
    return course.openAssessmentCount(false) + NUVTrainingCourse::incompleteAssetCount(course.resourceAssetIDs(false));
}

// Walks from the course back to its session and event. A missing link or a closed event means
// nothing is pending, and then the counts are not even taken.
bool hasPendingPreWork(const NUVTrainingCourse& course) {
    auto session = course.session();
    auto event = session ? session->event() : nullptr;
    return event && !event->isClosed() && pendingPreWork(course) > 0;
}

// Expects a stored object with a "preWork" or "postWork" list. An absent or empty list gives
// false, and one element that is not an object rejects the whole list, so [{}, 3] counts as no
// work.
bool hasNonEmptyList(const std::optional<platform::Value>& stored, bool postWork) {
    const platform::Dictionary* object = stored ? stored->dictionary() : nullptr;
    const platform::Value* list = object ? object->find(postWork ? "postWork" : "preWork") : nullptr;
    if (!list || !list->array() || list->array()->empty()) return false;
    for (const platform::Value& item : *list->array())
        if (!item.dictionary()) return false;
    return true;
}

// The session list of the record, as the course-work rules walk it.
Event::Sessions sessionsOf(const Event& event) { return event.sessionsArray().value_or(Event::Sessions{}); }

}  // namespace

// Status and dates -------------------------------------------------------------------------------

bool NUVTrainingEvent::isClosed() const {
    // The comparison ignores case, and an event without a state counts as not closed.
    auto state = eventStatus();
    return state && platform::Text::lowercased(*state) == "closed";
}

// Classroom and in-store events are shown in the event's own time zone, as they happen at a place.
// Other types, and a zone name that is missing or unknown, use the default zone.
platform::TimeZone NUVTrainingEvent::displayTimeZone() const {
    if (!type()) return platform::TimeZone::defaultTimeZone();
    EventType kind = eventtype::typeOf(type());
    if (kind == EventType::Classroom || kind == EventType::InStore) {
        if (auto zone = timezone() ? platform::TimeZone::named(*timezone()) : std::nullopt) return *zone;
    }
    return platform::TimeZone::defaultTimeZone();
}

// For a challenge the dates come from its first session, unless the status is missing or one of
// the four below. Other types use the event's own dates. The text methods go through this, whereas
// hasStarted, hasEnded and isRegistrationAllowed read the stored dates directly.
std::optional<std::int64_t> NUVTrainingEvent::effectiveDateValue(bool start) const {
    std::optional<std::int64_t> own = start ? startDate() : endDate();
    if (!type() || eventtype::typeOf(type()) != EventType::Challenge) return own;
    auto status = presentStatusOf(*this);
    if (!status || *status == EventStatus::Canceled || *status == EventStatus::Declined ||
        *status == EventStatus::Invited || *status == EventStatus::Incomplete)
        return own;
    auto list = sessions().objects();
    if (list.empty() || !list.front()) return own;
    // The session's date is returned as it is: when it is missing, the event's own date does not
    // step in.
    return start ? list.front()->startDate() : list.front()->endDate();
}

std::optional<std::int64_t> NUVTrainingEvent::startDateValue() const { return effectiveDateValue(true); }
std::optional<std::int64_t> NUVTrainingEvent::endDateValue() const { return effectiveDateValue(false); }

// Only a challenge that was canceled or declined hides the time of day; a challenge without a
// status still shows it.
bool NUVTrainingEvent::showsTimeOfDay() const {
    if (!type() || eventtype::typeOf(type()) != EventType::Challenge) return true;
    auto status = presentStatusOf(*this);
    return !(status && (*status == EventStatus::Canceled || *status == EventStatus::Declined));
}

std::optional<std::string> NUVTrainingEvent::dateRangeText() const {
    auto start = startDateValue();
    auto end = endDateValue();
    // A range needs both ends; with one missing there is no text at all, unlike
    // shortDateRangeText, which can do without the end.
    if (!start || !end) return std::nullopt;
    platform::DateIntervalFormatter formatter;
    formatter.setDateTemplate(showsTimeOfDay() ? "MMM d yyyy h:mm a zzz" : "MMM d yy");
    formatter.setTimeZone(displayTimeZone());
    return formatter.string(dateOf(*start), dateOf(*end));
}

std::optional<std::string> NUVTrainingEvent::fromToDateText() const {
    auto start = startDateValue();
    auto end = endDateValue();
    if (!start || !end) return std::nullopt;
    platform::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(showsTimeOfDay() ? "E MMM d yyyy h:mm a zzz" : "E MMM d yyyy");
    formatter.setTimeZone(displayTimeZone());
    // Downloaded tables may replace these texts: placeholders are filled from the given texts only.
    return platform::TextTemplate::fill(localized("VST.EVENTS.FROMDATE.TITLE"), {formatter.string(dateOf(*start))}) + " " +
           platform::TextTemplate::fill(localized("VST.EVENTS.TODATE.TITLE"), {formatter.string(dateOf(*end))});
}

std::optional<std::string> NUVTrainingEvent::shortDateRangeText() const {
    auto start = startDateValue();
    if (!start) return std::nullopt;
    auto end = endDateValue();
    platform::Calendar calendar(platform::Calendar::Identifier::Gregorian);
    auto yearOf = [&](std::int64_t milliseconds) {
        return calendar.component(platform::Calendar::Unit::Year, dateOf(milliseconds));
    };
    int thisYear = yearOf(nowMilliseconds());
    // The year is left out only when every date present falls in the current one. In 2024, 3 to 5
    // March 2024 uses "MMM d", but 30 December 2024 to 2 January 2025 uses "MMM d yy".
    bool sameYear = yearOf(*start) == thisYear && (!end || yearOf(*end) == thisYear);
    const char* pattern = sameYear ? "MMM d" : "MMM d yy";
    if (end) {
        platform::DateIntervalFormatter formatter;
        formatter.setDateTemplate(pattern);
        formatter.setTimeZone(displayTimeZone());
        return formatter.string(dateOf(*start), dateOf(*end));
    }
    platform::DateFormatter formatter;
    formatter.setDateFormat(pattern);
    formatter.setTimeZone(displayTimeZone());
    return formatter.string(dateOf(*start));
}

// An event without an end never counts as ended.
bool NUVTrainingEvent::hasEnded() const {
    auto end = endDate();
    return end && static_cast<double>(*end) / 1000.0 < static_cast<double>(nowMilliseconds()) / 1000.0;
}

// True from 15 minutes before the start until the minute of the end, so it turns false again
// afterwards. Both sides are cut to whole minutes: with a start at 10:15:50, 10:00:05 already
// counts, since the difference is exactly 15. Without an end it stays true.
bool NUVTrainingEvent::hasStarted() const {
    auto start = startDate();
    if (!start) return false;
    std::int64_t now = minutesOf(nowMilliseconds());
    if (minutesOf(*start) - now > 15) return false;
    auto end = endDate();
    return !end || now < minutesOf(*end);
}

// Open to a learner with no status yet or with one of the three listed, as long as the event is
// not closed and its end is absent or not yet past. Training or admin mode rules registration out.
bool NUVTrainingEvent::isRegistrationAllowed() const {
    auto status = presentStatusOf(*this);
    bool mayRegister = !status || *status == EventStatus::Declined || *status == EventStatus::Invited ||
                       *status == EventStatus::Incomplete;
    auto end = endDate();
    return mayRegister && !isClosed() && (!end || *end >= nowMilliseconds()) &&
           !NUVAppSession::sharedSession().isTrainingOrAdminMode();
}

bool NUVTrainingEvent::isAttendedAndClosed() const { return isClosed() && statusOf(*this) == EventStatus::Attended; }

bool NUVTrainingEvent::isRegisteredAndOpen() const {
    EventStatus status = statusOf(*this);
    return (status == EventStatus::Registered || status == EventStatus::Attended || status == EventStatus::Attending) &&
           !isClosed();
}

// Wider than isRegisteredAndOpen: a missing status and an incomplete one count as enrolled here.
bool NUVTrainingEvent::isEnrolledAndOpen() const {
    auto status = presentStatusOf(*this);
    bool enrolled = !status || *status == EventStatus::Registered || *status == EventStatus::Attended ||
                    *status == EventStatus::Incomplete || *status == EventStatus::Attending;
    return enrolled && !isClosed();
}

void NUVTrainingEvent::openRegistrationLink() const {
    auto status = presentStatusOf(*this);
    // A registered learner is sent to the online check-in, everyone else, including one without a
    // status, to the registration page. With no registration link nothing opens.
    std::optional<std::string> link =
        status == EventStatus::Registered ? std::optional<std::string>(onlineEventCheckInURL()) : registrationURL();
    if (link) openExternalURL(*link);
}

std::optional<std::string> NUVTrainingEvent::displayImageURL() const {
    auto end = endDate();
    // The event's own picture is used only for an end later than this millisecond value, and may
    // itself be missing. An event without an end gets the stock picture.
    if (end && *end > 1597103999999) return imageURL();
    return localized("VST.EVENT.STOCKIMAGE.URL");
}

// Gives a session only when it is the sole one; with two or more the result is null, not the first
// of them.
std::shared_ptr<NUVTrainingSession> NUVTrainingEvent::firstSession() const {
    auto list = sessions().objects();
    return list.size() == 1 ? list.front() : nullptr;
}

// No sessions gives an empty list, but a single null entry gives no list at all. The course-work
// rules read that through sessionsOf as an event without sessions; the loops there rely on it, as
// they use each session without a null check.
std::optional<NUVTrainingEvent::Sessions> NUVTrainingEvent::sessionsArray() const {
    if (sessions().count() == 0) return Sessions{};
    auto list = sessions().objects();
    for (const auto& session : list)
        if (!session) return std::nullopt;
    return list;
}

bool NUVTrainingEvent::shouldShowCourseInfo() const { return sessions().count() == 1; }

// Course work and credits ------------------------------------------------------------------------

bool NUVTrainingEvent::hasCourseWork(const NUVTrainingCourse& course, bool postWork) {
    return hasNonEmptyList(course.resources(), postWork) || hasNonEmptyList(course.assessments(), postWork);
}

// Pre-work depends on the event's status alone. Post-work opens on any one of three grounds: the
// course's own flag, an attended and closed event, or the session's post resources being active.
bool NUVTrainingEvent::isCourseWorkOpen(const NUVTrainingCourse& course, bool postWork) {
    auto session = course.session();
    auto event = session ? session->event() : nullptr;
    if (!postWork) return isOpenForCourseWork(event);
    if (course.isPostWorkActive().value_or(false)) return true;
    if (event && event->isAttendedAndClosed()) return true;
    return session && session->isPostResourceActive();
}

bool NUVTrainingEvent::hasPreWork() const {
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (course && isOpenForCourseWork(session->event()) && hasCourseWork(*course, false)) return true;
    }
    return false;
}

bool NUVTrainingEvent::hasPostWork() const {
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (!course) continue;
        auto owner = course->session();
        auto event = owner ? owner->event() : nullptr;
        // The owner is dereferenced only after isOpenForCourseWork has confirmed an event, and an
        // event can only have come from an owner. Keep that order, since a course may have no
        // session.
        bool open = course->isPostWorkActive().value_or(false) || (event && event->isAttendedAndClosed()) ||
                    (isOpenForCourseWork(event) && owner->postResourceActive().value_or(false));
        if (open && hasCourseWork(*course, true)) return true;
    }
    return false;
}

// Adds assets and assessments over the courses whose work is open. With three assets, a passed
// quiz and an unfinished survey the full count is 5; if the learn service reports two assets
// complete, the completed count is 3.
std::int64_t NUVTrainingEvent::courseWorkCount(bool postWork, bool completedOnly) const {
    std::int64_t total = 0;
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (!course || !isCourseWorkOpen(*course, postWork)) continue;
        std::vector<std::int64_t> assetIDs = course->courseWorkResourceIDs(postWork);
        if (!completedOnly) total += static_cast<std::int64_t>(assetIDs.size());
        else if (!assetIDs.empty()) total += NUVLearnPersistentService::getCompletionStatusCount(assetIDs, true);
        for (const auto& item : course->courseWorkAssessments(postWork)) {
            if (!completedOnly) {
                ++total;
                continue;
            }
            std::string kind = NUVJSONFields::textOf(item["type"]).value_or("");
            // A quiz has to be passed, while a poll or survey only has to be completed. Other
            // types have no flag, so they add to the full count but never to the completed one.
            const char* flag = kind == "QUIZ" ? "isPassed" : (kind == "POLL" || kind == "SURVEY") ? "isCompleted" : nullptr;
            if (flag && item[flag].boolValue().value_or(false)) ++total;
        }
    }
    return total;
}

bool NUVTrainingEvent::hasPendingCourseWork(bool postWork) const {
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (!course) continue;
        // Post-work is left to the course to judge; pre-work also requires that the event is not
        // closed.
        if (postWork ? course->hasPostWorkToDo() : hasPendingPreWork(*course)) return true;
    }
    return false;
}

bool NUVTrainingEvent::hasIncompleteCourseWork() const {
    if (!isRegisteredAndOpen()) return false;
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (course && (hasPendingPreWork(*course) || course->hasPostWorkToDo())) return true;
    }
    return false;
}

// Looks for a reason to say no, so an event without sessions or courses is complete.
bool NUVTrainingEvent::isCourseWorkComplete() const {
    for (const auto& session : sessionsOf(*this)) {
        auto course = session->course();
        if (!course) continue;
        // Only an explicit false fails here; a completion that was never recorded passes on to the
        // pending checks.
        if (course->isCompleted() == false) return false;
        if (hasPendingPreWork(*course) || course->hasPostWorkToDo()) return false;
    }
    return true;
}

std::optional<std::string> NUVTrainingEvent::creditStatusText() const {
    // Credit is decided once the event is attended and closed; before that there is no text,
    // rather than a "no credit" one.
    if (!isAttendedAndClosed()) return std::nullopt;
    return localized(isCourseWorkComplete() ? "VST.EVENT.CREDITRECEIVED.TEXT" : "VST.EVENT.NOCREDITRECEIVED.TEXT");
}

// Pending counts ----------------------------------------------------------------------------------

bool NUVTrainingEvent::isPostResourceAvailableForSession(const NUVTrainingSession& session, const NUVTrainingEvent* event) {
    return event && session.postResourceActive().value_or(false) && eventtype::isPostWorkStatus(statusOf(*event));
}

// Returns a number of items, not a yes or no, and pre-work is part of it. Zero also stands for a
// session without a course or a status that does not open the work.
std::int64_t NUVTrainingEvent::hasIncompletePostWork(const NUVTrainingEvent& event, const NUVTrainingSession& session) {
    auto course = session.course();
    if (!course || !eventtype::isPostWorkStatus(statusOf(event))) return 0;
    bool postResources = isPostResourceAvailableForSession(session, &event);
    bool postAssessments = event.isAttendedAndClosed() || course->isPostWorkActive().value_or(false);
    // Pre-work is counted regardless of the two post-work switches, which work separately. One
    // open pre-work assessment, two unfinished pre-work assets and three post-work assets give 3
    // while post resources are inactive, and 6 once they are active, if those three are unfinished
    // too.
    std::int64_t pending = course->incompleteAssessmentCount(false) +
                           NUVTrainingCourse::incompleteAssetCount(course->courseWorkResourceIDs(false));
    if (postResources) pending += NUVTrainingCourse::incompleteAssetCount(course->courseWorkResourceIDs(true));
    if (postAssessments) pending += course->incompleteAssessmentCount(true);
    return pending;
}

}  // namespace zova
