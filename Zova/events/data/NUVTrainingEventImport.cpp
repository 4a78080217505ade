// The events list import: events, their sessions, the sessions' courses and the venues.
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/data/internal/EventFields.hpp"
#include "Zova/events/data/internal/EventImportLookup.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using eventfields::Candidates;
using eventfields::EventImportLookup;
using TrainingEvent = NUVTrainingEvent;
using Session = NUVTrainingSession;
using Course = NUVTrainingCourse;
using Venue = NUVTrainingEventVenue;

// Each import step asks the session again instead of being handed the learner, so a step that
// starts after a sign-out returns without writing.
std::optional<std::int64_t> signedInLearner() { return NUVAppSession::sharedSession().learnerID(); }

// The rank is stored as derivedSortOrder. Attended and attending share rank 3, and every status
// without a case of its own gets 4, after all the others.
std::int64_t sortOrderOf(const std::optional<std::string>& status) {
    switch (eventtype::statusOf(status)) {
        case EventStatus::Invited: return 0;
        case EventStatus::Registered: return 1;
        case EventStatus::Waitlisted: return 2;
        case EventStatus::Attended:
        case EventStatus::Attending: return 3;
        default: return 4;
    }
}

// Removes the event's image file and its entry in the content image cache. The cache entry is
// invalidated even when no file exists, and a failed removal is ignored, so the import goes on
// either way.
void dropEventImage(std::int64_t eventID) {
    auto path = NUVImageFiles::imagePathForType(TrainingEvent::ImageType, eventID);
    if (!path) return;
    const auto& files = platform::FileManager::defaultManager();
    if (files.fileExists(*path)) (void)files.removeItem(*path);
    NUVImageAdditions::invalidateImageAtPath(*path, NUVImageAdditions::ContentImageCache);
}

// The common ending of importEvents, for early returns as well as a full run. The save comes
// first, so observers of the two notifications and the completion run after it. A null store skips
// only the save.
void announceImport(const TrainingEvent::Context& context, NUVPersistentStore* store, const TrainingEvent::Completion& completion) {
    if (store && context) store->saveContext(context);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(TrainingEvent::StartFetchingEventImagesNotification);
    center.post(TrainingEvent::StartFetchingCourseImagesNotification);
    if (completion) completion();
}

}  // namespace

void NUVTrainingEvent::importEvents(const platform::Array& events, const Context& context, NUVPersistentStore* store,
                                    const Completion& completion) {
    auto learnerID = signedInLearner();
    if (!learnerID || !context) return announceImport(context, store, completion);
    // These pointers refer into the events array, which must stay unchanged until the import is
    // done. Elements that are not objects are left out here.
    std::vector<const platform::Dictionary*> objects;
    objects.reserve(events.size());
    for (const platform::Value& element : events)
        if (const platform::Dictionary* object = element.dictionary()) objects.push_back(object);
    // One load up front covers the ids of the whole list; the event, session, course and venue
    // steps below then search this lookup instead of fetching for each object.
    EventImportLookup lookup(context, *learnerID);
    // A lookup that failed would have made every record of the list new, beside the stored ones.
    if (!lookup.load(eventfields::usableIDs(objects))) {
        // Unsaved changes are dropped before announceImport, which would otherwise save them.
        context->rollback();
        return announceImport(context, store, completion);
    }
    for (const platform::Dictionary* object : objects) {
        auto id = eventfields::usableID(*object);
        if (!id) continue;
        auto record = lookup.events.find(*id);
        if (!record) {
            record = context->insert<TrainingEvent>();
            if (!record) continue;
            // updateFromJSON sets neither the event id nor the learner, so a new record gets both
            // here. The id must be in place before that call, because the image clean-up and the
            // session and venue keys are built from it.
            record->setEventID(*id);
            record->setLearnerID(*learnerID);
            lookup.events.add(*id, record);
        }
        // Sessions are unlinked, not deleted, and updateFromJSON links the listed ones again. With
        // sessions 1 and 2 linked and 2 and 3 listed, 1 stays unlinked, 2 is found in the lookup
        // and relinked, and 3 is inserted unless it was already read.
        for (const auto& session : record->sessions().objects()) record->sessions().remove(session);
        record->updateFromJSON(*object, lookup);
    }
    // The settings passed to the callback are not used; it only starts the reminder refresh. The
    // lambda shares ownership of the context, which keeps it alive until the callback has run.
    platform::LocalNotificationCenter::current().getNotificationSettings(
        [context](const platform::NotificationSettings&) { refreshEventReminders(context); });
    announceImport(context, store, completion);
}

void NUVTrainingEvent::updateFromJSON(const platform::Dictionary& event, EventImportLookup& lookup) {
    NUVJSONFields fields(event);
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("description"));
    setType(fields.text("type"));
    setStartDate(fields.number("startDateTime"));
    setEndDate(fields.number("endDateTime"));
    setCreatedDate(fields.number("creationDateTime"));
    setVenueNotes(fields.text("venueNotes"));
    setTimezone(fields.text("timeZone"));
    auto image = eventfields::encodedURL(fields, "imageURL");
    std::optional<std::string> storedImage = imageURL();
    // The comparison needs the old URL, so it has to come before setImageURL. A missing URL and an
    // empty one count as equal; any other difference drops the stored image, so that the old
    // picture is not shown for the new URL.
    if (image.value_or("") != storedImage.value_or("") && eventID()) dropEventImage(*eventID());
    setImageURL(image);
    setLocaleCode(fields.text("localeCode"));
    setAccommodationRecommendation(fields.text("accommodationRecommendation"));
    setIsViewed(fields.numberFlag("isViewed"));
    auto statusText = fields.text("status");
    setStatus(statusText ? std::optional<std::string>(platform::Text::lowercased(*statusText)) : std::nullopt);
    setEventStatus(fields.text("eventStatus"));
    setLocalizationKey(fields.text("localizationKey"));
    setSessionDuration(fields.real("sessionDuration"));
    auto cutOff = fields.number("registrationCutOffTime");
    // A missing or zero cut-off falls back to the event's end: cut-off 0 with end 1700000000000
    // stores 1700000000000. If the end is missing too, the field is emptied.
    setRegistrationCutOffTime(cutOff && *cutOff != 0 ? cutOff : fields.number("endDateTime"));
    setInvitationDate(fields.number("invitationDate"));
    if (auto key = localizationKey())
        setLocalizedStatus(NUVLocalization::sharedLocalizer().localizedValueForKey(std::string(*key)));
    setWebExURL(fields.text("webExURL"));
    setWebExNote(fields.text("webExNote"));
    setRegistrationURL(fields.text("registrationUrl"));
    setOnlineEventCheckInURL(fields.text("thankyouUrl"));
    setVirtualThresholdEnabled(fields.numberFlag("virtualThresholdEnabled"));
    setReasonForStatusChange(fields.text("reasonForStatusChange"));
    setCheckinSource(fields.text("checkinSource"));
    auto self = std::static_pointer_cast<TrainingEvent>(shared_from_this());
    // Only a list of session objects links sessions; a list with anything else in it links none.
    if (auto sessions = eventfields::objectsOnly(fields, "sessions")) Session::importSessions(*sessions, self, lookup);
    if (const platform::Dictionary* venue = fields.dictionary("venue")) Venue::createOrUpdate(*venue, self, lookup);
    // Reads back the status stored above, so it must stay after setStatus.
    setDerivedSortOrder(sortOrderOf(std::optional<std::string>(status())));
}

void NUVTrainingSession::importSessions(const std::vector<const platform::Dictionary*>& sessions,
                                        const std::shared_ptr<NUVTrainingEvent>& event, EventImportLookup& lookup) {
    auto learnerID = signedInLearner();
    if (!learnerID || !event) return;
    std::int64_t eventID = event->eventID().value_or(0);
    for (const platform::Dictionary* object : sessions) {
        auto id = eventfields::usableID(*object);
        if (!id) continue;
        // The key pairs the event with the session, so session 7 listed under events 10 and 11
        // gives two records, {10, 7} and {11, 7}, each with its own event link.
        auto session = lookup.sessions.find({eventID, *id});
        if (!session) {
            session = lookup.context()->insert<Session>();
            if (!session) continue;
            session->setSessionID(*id);
            lookup.sessions.add({eventID, *id}, session);
        }
        // The old course link is cleared first, so a session whose object has no "course" ends up
        // without one; otherwise Course::createOrUpdate links it again.
        session->setCourse(nullptr);
        // The event link must be set before updateFromJSON, which copies the event id from it.
        session->setEvent(event);
        event->sessions().add(session);
        session->updateFromJSON(*object, lookup);
    }
}

void NUVTrainingSession::updateFromJSON(const platform::Dictionary& session, EventImportLookup& lookup) {
    auto learnerID = signedInLearner();
    if (!learnerID) return;
    setLearnerID(*learnerID);
    NUVJSONFields fields(session);
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("description"));
    setStartDate(fields.number("startDateTime"));
    setEndDate(fields.number("endDateTime"));
    setLocation(fields.htmlDecodedText("location"));
    auto owner = event();
    // The course import at the end of this method builds its lookup key from this id, so it has to
    // be set before then. A session without an event gets an empty id.
    setEventID(owner ? owner->eventID() : std::nullopt);
    // Must also precede the course import, which copies this flag into the course's
    // isPostWorkActive.
    setIsActive(fields.numberFlag("isActive"));
    setSessionEnded(fields.numberFlag("sessionEnded"));
    setPostResourceActive(fields.numberFlag("postResourceActive"));
    const platform::Dictionary* course = fields.dictionary("course");
    // With its session the course is looked up in what was read before: nothing to fail.
    if (course) (void)Course::createOrUpdate({course}, std::static_pointer_cast<Session>(shared_from_this()), lookup);
}

bool NUVTrainingCourse::createOrUpdate(const std::vector<const platform::Dictionary*>& courses,
                                       const std::shared_ptr<NUVTrainingSession>& session, EventImportLookup& lookup) {
    auto learnerID = signedInLearner();
    // No learner counts as nothing to do, not as a failure; false is kept for the failed read
    // below.
    if (!learnerID) return true;
    const Context& context = lookup.context();
    // Without a session any learner's course of the id matches; no import asks for that.
    Candidates<Course> byIDOnly;
    if (!session) {
        auto stored = context->fetch<Course>(platform::Fetch<Course>(platform::in(courseIDKey, eventfields::usableIDs(courses))));
        if (!stored) return false;
        byIDOnly.addFound(*stored, &Course::courseID);
    }
    // Missing ids become 0 in the key, while the course itself stores the session's values
    // unchanged, empty ones included.
    std::int64_t sessionID = session ? session->sessionID().value_or(0) : 0;
    std::int64_t eventID = session ? session->eventID().value_or(0) : 0;
    for (const platform::Dictionary* object : courses) {
        auto id = eventfields::usableID(*object);
        if (!id) continue;
        // Course 5 taught in session 7 of event 10 has the key {10, 7, 5}, so the same course in
        // another session is a separate record with its own completion and course work.
        EventImportLookup::CourseKey key{eventID, sessionID, *id};
        auto course = session ? lookup.courses.find(key) : byIDOnly.find(*id);
        if (!course) {
            course = context->insert<Course>();
            if (!course) continue;
            course->setCourseID(*id);
            // A new course joins the candidates it was searched in, so a repeated id later in the
            // list updates it instead of inserting a second one.
            if (session) lookup.courses.add(key, course);
            else byIDOnly.add(*id, course);
        }
        if (session) {
            // A session holds one course, so with several objects the last one stored stays
            // linked. The links are made before updateFromJSON, which reads the session's
            // isActive.
            session->setCourse(course);
            course->setSession(session);
            course->setSessionID(session->sessionID());
            course->setEventID(session->eventID());
        }
        course->updateFromJSON(*object);
    }
    return true;
}

void NUVTrainingCourse::updateFromJSON(const platform::Dictionary& course) {
    auto learnerID = signedInLearner();
    if (!learnerID) return;
    setLearnerID(*learnerID);
    NUVJSONFields fields(course);
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("description"));
    setPartNumber(fields.text("partNumber"));
    setPortraitImageURL(eventfields::encodedURL(fields, "portraitImageUrl"));
    setLandscapeImageURL(eventfields::encodedURL(fields, "landscapeImageUrl"));
    setStatus(fields.text("status"));
    setIsCompleted(fields.numberFlag("isCompleted"));
    setPrincipalCourseID(fields.number("principalId"));
    setIncompleteResources(fields.number("incompleteResources"));
    setIncompleteAssessments(fields.number("incompleteAssessments"));
    setResources(eventfields::anyValue(fields, "resources"));
    setAssessments(eventfields::anyValue(fields, "assessments"));
    setBadgeIDs(eventfields::anyValue(fields, "badgeIDs"));
    auto owner = session();
    // This is a copy taken at import, empty when the course has no session; a later change to the
    // session's flag does not reach it until the next import.
    setIsPostWorkActive(owner ? owner->isActive() : std::nullopt);
    setCourseDuration(fields.number("timeOnTask"));
    setPrimaryCollectionPrincipalID(fields.number("primaryCollectionPrincipalId"));
    setDarkImageURL(eventfields::encodedURL(fields, "darkModeImageURL"));
}

void NUVTrainingEventVenue::createOrUpdate(const platform::Dictionary& venue, const std::shared_ptr<NUVTrainingEvent>& event,
                                           EventImportLookup& lookup) {
    auto id = NUVJSONFields(venue).integer("id");
    auto learnerID = signedInLearner();
    // Returning here leaves the event's present venue link as it was.
    if (!id || !learnerID || !event) return;
    // The event id is part of the key, so two events at the same venue have a record each.
    // Deleting an event deletes its venue, and a shared record would be lost to the other event.
    EventImportLookup::VenueKey key{event->eventID().value_or(0), *id};
    std::shared_ptr<Venue> record = lookup.venues.find(key);
    if (!record) {
        record = lookup.context()->insert<Venue>();
        if (!record) {
            // Without a record for the new venue the link is cleared, so the event does not go on
            // showing the previous one.
            event->setVenue(nullptr);
            return;
        }
        record->setVenueID(*id);
        // Set only on insertion: a record found by the key already belongs to this event id.
        record->setEventID(event->eventID());
        lookup.venues.add(key, record);
    }
    record->setEvent(event);
    event->setVenue(record);
    record->updateFromJSON(venue);
}

void NUVTrainingEventVenue::updateFromJSON(const platform::Dictionary& venue) {
    auto learnerID = signedInLearner();
    if (!learnerID) return;
    setLearnerID(*learnerID);
    NUVJSONFields fields(venue);
    setAddressLine1(fields.htmlDecodedText("addressLine1"));
    setAddressLine2(fields.htmlDecodedText("addressLine2"));
    setCity(fields.text("city"));
    setPostalcode(fields.text("postalcode"));
    setCountry(fields.text("countryName"));
    setState(fields.text("stateName"));
    setCountryCode(fields.text("countryCode"));
    setStateCode(fields.text("stateCode"));
    setVenueName(fields.text("name"));
    setFormattedAddress(fields.text("formattedAddress"));
    // Only a missing formatted address is replaced by one composed from the record. This must stay
    // last, once the address fields above hold the new values.
    if (!formattedAddress()) setFormattedAddress(addressTextWithName(false));
}

}  // namespace zova
