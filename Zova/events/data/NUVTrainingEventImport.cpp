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
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using eventfields::Candidates;
using TrainingEvent = NUVTrainingEvent;
using Session = NUVTrainingSession;
using Course = NUVTrainingCourse;
using Venue = NUVTrainingEventVenue;

std::optional<std::int64_t> signedInLearner() { return NUVAppSession::sharedSession().learnerID(); }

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

void dropEventImage(std::int64_t eventID) {
    auto path = NUVImageFiles::imagePathForType(TrainingEvent::ImageType, eventID);
    if (!path) return;
    const auto& files = platform::FileManager::defaultManager();
    if (files.fileExists(*path)) (void)files.removeItem(*path);
    NUVImageAdditions::invalidateImageAtPath(*path, NUVImageAdditions::ContentImageCache);
}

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
    std::vector<const platform::Dictionary*> objects;
    objects.reserve(events.size());
    for (const platform::Value& element : events)
        if (const platform::Dictionary* object = element.dictionary()) objects.push_back(object);
    auto stored = context->fetch<TrainingEvent>(
        platform::Fetch<TrainingEvent>(platform::in(eventIDKey, eventfields::usableIDs(objects)) && learnerIDKey == *learnerID));
    bool imported = stored.has_value();
    if (imported) {
        Candidates<TrainingEvent> candidates;
        candidates.addFound(*stored, &TrainingEvent::eventID);
        for (const platform::Dictionary* object : objects) {
            auto id = eventfields::usableID(*object);
            if (!id) continue;
            auto record = candidates.find(*id);
            if (!record) {
                record = context->insert<TrainingEvent>();
                if (!record) continue;
                record->setEventID(*id);
                record->setLearnerID(*learnerID);
                candidates.add(*id, record);
            }
            for (const auto& session : record->sessions().objects()) record->sessions().remove(session);
            if (!record->updateFromJSON(*object, context)) {
                imported = false;
                break;
            }
        }
    }
    // A lookup that failed would have made every record of the list new, beside the stored ones.
    if (!imported) {
        context->rollback();
        return announceImport(context, store, completion);
    }
    platform::LocalNotificationCenter::current().getNotificationSettings(
        [context](const platform::NotificationSettings&) { refreshEventReminders(context); });
    announceImport(context, store, completion);
}

bool NUVTrainingEvent::updateFromJSON(const platform::Dictionary& event, const Context& context) {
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
    bool read = true;
    if (auto sessions = fields.dictionaries("sessions"))
        read = Session::importSessions(*sessions, self, context);
    if (const platform::Dictionary* venue = fields.dictionary("venue"))
        read = Venue::createOrUpdate(*venue, self, context) && read;
    setDerivedSortOrder(sortOrderOf(std::optional<std::string>(status())));
    return read;
}

bool NUVTrainingSession::importSessions(const std::vector<const platform::Dictionary*>& sessions,
                                        const std::shared_ptr<NUVTrainingEvent>& event, const Context& context) {
    auto learnerID = signedInLearner();
    if (!learnerID || !event) return true;
    auto stored = context->fetch<Session>(platform::Fetch<Session>(
        learnerIDKey == *learnerID && platform::in(sessionIDKey, eventfields::usableIDs(sessions)) &&
        eventIDKey == event->eventID().value_or(0)));
    if (!stored) return false;
    Candidates<Session> candidates;
    candidates.addFound(*stored, &Session::sessionID);
    for (const platform::Dictionary* object : sessions) {
        auto id = eventfields::usableID(*object);
        if (!id) continue;
        auto session = candidates.find(*id);
        if (!session) {
            session = context->insert<Session>();
            if (!session) continue;
            session->setSessionID(*id);
            candidates.add(*id, session);
        }
        session->setCourse(nullptr);
        session->setEvent(event);
        event->sessions().add(session);
        if (!session->updateFromJSON(*object, context)) return false;
    }
    return true;
}

bool NUVTrainingSession::updateFromJSON(const platform::Dictionary& session, const Context& context) {
    auto learnerID = signedInLearner();
    if (!learnerID) return true;
    setLearnerID(*learnerID);
    NUVJSONFields fields(session);
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("description"));
    setStartDate(fields.number("startDateTime"));
    setEndDate(fields.number("endDateTime"));
    setLocation(fields.htmlDecodedText("location"));
    auto owner = event();
    setEventID(owner ? owner->eventID() : std::nullopt);
    setIsActive(fields.numberFlag("isActive"));
    setSessionEnded(fields.numberFlag("sessionEnded"));
    setPostResourceActive(fields.numberFlag("postResourceActive"));
    const platform::Dictionary* course = fields.dictionary("course");
    if (!course) return true;
    return Course::createOrUpdate({course}, std::static_pointer_cast<Session>(shared_from_this()), context);
}

bool NUVTrainingCourse::createOrUpdate(const std::vector<const platform::Dictionary*>& courses,
                                       const std::shared_ptr<NUVTrainingSession>& session, const Context& context) {
    auto learnerID = signedInLearner();
    if (!learnerID) return true;
    auto ofIDs = platform::in(courseIDKey, eventfields::usableIDs(courses));
    auto stored = session ? context->fetch<Course>(platform::Fetch<Course>(
                                learnerIDKey == *learnerID && sessionIDKey == session->sessionID().value_or(0) &&
                                eventIDKey == session->eventID().value_or(0) && ofIDs))
                          : context->fetch<Course>(platform::Fetch<Course>(ofIDs));
    if (!stored) return false;
    Candidates<Course> candidates;
    candidates.addFound(*stored, &Course::courseID);
    for (const platform::Dictionary* object : courses) {
        auto id = eventfields::usableID(*object);
        if (!id) continue;
        auto course = candidates.find(*id);
        if (!course) {
            course = context->insert<Course>();
            if (!course) continue;
            course->setCourseID(*id);
            candidates.add(*id, course);
        }
        if (session) {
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
    setIsPostWorkActive(owner ? owner->isActive() : std::nullopt);
    setCourseDuration(fields.number("timeOnTask"));
    setPrimaryCollectionPrincipalID(fields.number("primaryCollectionPrincipalId"));
    setDarkImageURL(eventfields::encodedURL(fields, "darkModeImageURL"));
}

bool NUVTrainingEventVenue::createOrUpdate(const platform::Dictionary& venue, const std::shared_ptr<NUVTrainingEvent>& event,
                                           const Context& context) {
    auto id = NUVJSONFields(venue).integer("id");
    auto learnerID = signedInLearner();
    if (!id || !learnerID || !event) return true;
    auto stored = context->fetch<Venue>(platform::Fetch<Venue>(
        venueIDKey == *id && eventIDKey == event->eventID().value_or(0) && learnerIDKey == *learnerID));
    if (!stored) return false;
    std::shared_ptr<Venue> record = stored->empty() ? nullptr : stored->front();
    if (!record) {
        record = context->insert<Venue>();
        if (!record) {
            event->setVenue(nullptr);
            return true;
        }
        record->setVenueID(*id);
        record->setEventID(event->eventID());
    }
    record->setEvent(event);
    event->setVenue(record);
    record->updateFromJSON(venue);
    return true;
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
    if (!formattedAddress()) setFormattedAddress(addressTextWithName(false));
}

}  // namespace zova
