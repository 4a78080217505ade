#include "Zova/events/data/internal/EventImportLookup.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"

namespace zova::eventfields {

namespace {

using Session = NUVTrainingSession;
using Course = NUVTrainingCourse;
using Venue = NUVTrainingEventVenue;

std::optional<EventImportLookup::SessionKey> keyOf(const Session& session) {
    auto event = session.eventID();
    auto id = session.sessionID();
    if (!event || !id) return std::nullopt;
    return EventImportLookup::SessionKey{*event, *id};
}

std::optional<EventImportLookup::CourseKey> keyOf(const Course& course) {
    auto event = course.eventID();
    auto session = course.sessionID();
    auto id = course.courseID();
    if (!event || !session || !id) return std::nullopt;
    return EventImportLookup::CourseKey{*event, *session, *id};
}

std::optional<EventImportLookup::VenueKey> keyOf(const Venue& venue) {
    auto event = venue.eventID();
    auto id = venue.venueID();
    if (!event || !id) return std::nullopt;
    return EventImportLookup::VenueKey{*event, *id};
}

}  // namespace

bool EventImportLookup::load(const std::vector<std::int64_t>& eventIDs) {
    // Records of these events by the ids they store, whether still linked or not. Read before the
    // events, so that the events' prefetch fills the sessions held here rather than making objects
    // that nothing holds and reading them all again here.
    auto storedSessions = context_->all<Session>(Session::learnerIDKey == learnerID_ && platform::in(Session::eventIDKey, eventIDs));
    if (!storedSessions) return false;
    sessions.addFound(*storedSessions, [](const Session& s) { return keyOf(s); });
    // The events' sessions come along, so unlinking them reads no row per event.
    platform::Fetch<NUVTrainingEvent> eventFetch(platform::in(NUVTrainingEvent::eventIDKey, eventIDs) &&
                                                 NUVTrainingEvent::learnerIDKey == learnerID_);
    eventFetch.relationshipKeyPathsForPrefetching = {"sessions"};
    auto storedEvents = context_->fetch<NUVTrainingEvent>(eventFetch);
    if (!storedEvents) return false;
    events.addFound(*storedEvents, &NUVTrainingEvent::eventID);
    auto storedCourses = context_->all<Course>(Course::learnerIDKey == learnerID_ && platform::in(Course::eventIDKey, eventIDs));
    if (!storedCourses) return false;
    courses.addFound(*storedCourses, [](const Course& c) { return keyOf(c); });
    auto storedVenues = context_->all<Venue>(Venue::learnerIDKey == learnerID_ && platform::in(Venue::eventIDKey, eventIDs));
    if (!storedVenues) return false;
    venues.addFound(*storedVenues, [](const Venue& v) { return keyOf(v); });
    return true;
}

}  // namespace zova::eventfields
