#pragma once
// One training event of one learner (classroom, virtual, in store or challenge): its status, its
// dates in milliseconds since 1970, its links, sessions and venue. One record per (eventID,
// learnerID). The screens never read the raw fields to decide anything: they ask the record
// (the status and date rules, the course-work and credit rules below). Every operation runs on the
// queue of the record's context.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class LocalNotificationCenter;
class ManagedObjectContext;
struct NotificationRequest;
}  // namespace platform

namespace zova {

namespace eventfields {
class EventImportLookup;
}
class NUVPersistentStore;
class NUVTrainingCourse;
class NUVTrainingEventVenue;
class NUVTrainingSession;

class NUVTrainingEvent : public platform::ManagedObject {
    STORE_ENTITY(NUVTrainingEvent, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, eventID, setEventID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, titleDesc, setTitleDesc)
    STORE_ATTRIBUTE(Text, type, setType)
    STORE_ATTRIBUTE(Text, status, setStatus)  // lower-cased
    STORE_ATTRIBUTE(Text, eventStatus, setEventStatus)
    // The status text's localization key ("localizationKey"); localizedStatus is its text.
    STORE_ATTRIBUTE(Text, localizationKey, setLocalizationKey)
    STORE_ATTRIBUTE(Text, localizedStatus, setLocalizedStatus)
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    STORE_ATTRIBUTE(Integer, createdDate, setCreatedDate)
    STORE_ATTRIBUTE(Integer, invitationDate, setInvitationDate)
    STORE_ATTRIBUTE(Integer, registrationCutOffTime, setRegistrationCutOffTime)
    STORE_ATTRIBUTE(Text, timezone, setTimezone)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Boolean, isViewed, setIsViewed)
    STORE_ATTRIBUTE(Text, localeCode, setLocaleCode)
    STORE_ATTRIBUTE(Text, venueNotes, setVenueNotes)
    STORE_ATTRIBUTE(Text, webExURL, setWebExURL)
    STORE_ATTRIBUTE(Text, webExNote, setWebExNote)
    STORE_ATTRIBUTE(Text, registrationURL, setRegistrationURL)
    STORE_ATTRIBUTE(Text, onlineEventCheckInURL, setOnlineEventCheckInURL)
    STORE_ATTRIBUTE(Real, sessionDuration, setSessionDuration)
    STORE_ATTRIBUTE(Boolean, virtualThresholdEnabled, setVirtualThresholdEnabled)
    STORE_ATTRIBUTE(Text, reasonForStatusChange, setReasonForStatusChange)
    STORE_ATTRIBUTE(Text, checkinSource, setCheckinSource)
    STORE_ATTRIBUTE(Text, accommodationRecommendation, setAccommodationRecommendation)
    STORE_ATTRIBUTE(Integer, derivedSortOrder, setDerivedSortOrder)
    STORE_ATTRIBUTE(Text, calendarEventIdentifier, setCalendarEventIdentifier)
    // Deleting an event deletes its sessions (and their courses) and its venue.
    STORE_TO_MANY(NUVTrainingSession, sessions, "event", Cascade)
    STORE_TO_ONE(NUVTrainingEventVenue, venue, setVenue, "event", Cascade)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Event = std::shared_ptr<NUVTrainingEvent>;
    using Events = std::vector<Event>;
    using Sessions = std::vector<std::shared_ptr<NUVTrainingSession>>;
    using Completion = std::function<void()>;

    // Posted on the import's queue, in this order, after its save; no object or user info.
    static constexpr const char* StartFetchingEventImagesNotification = "StartFetchingEventImagesNotification";
    static constexpr const char* StartFetchingCourseImagesNotification = "StartFetchingCourseImagesNotification";
    static constexpr int ImageType = 15;  // "Event-<id>.png"

    // The import of the events list, on the context's queue: each event found by its 32-bit "id"
    // for the learner (records inserted earlier in the same list too, so a repeated id updates
    // one record) or inserted; its sessions unlinked, then filled from the object. Then the
    // reminders are rebuilt, the context saved (when a store is given), the two notifications
    // posted and the completion called, on every path. Without a learner only the save, posts and
    // completion. When the stored events cannot be read the list is not imported (the context is
    // rolled back) so that no event is stored twice.
    static void importEvents(const platform::Array& events, const Context& context, NUVPersistentStore* store,
                             const Completion& completion);
    // Rewrites every field from the object (a missing or mistyped value empties it, except that a
    // missing "venue" keeps the venue link and a missing "localizationKey" keeps the localized
    // status); links the listed sessions and the venue, found among the records the import read.
    void updateFromJSON(const platform::Dictionary& event, eventfields::EventImportLookup& lookup);

    // The learner's events by start, then title; none without a learner, empty on a failed fetch.
    [[nodiscard]] static std::optional<Events> fetchRequestForLearner(const Context& context);
    // The learner's event of the id; none without a learner, a match or on failure.
    [[nodiscard]] static Event fetchRequestForEventID(std::int64_t eventID, const Context& context);
    // Saves the record's context through the events store.
    void saveChanges();
    // Sets the identifier and saves asynchronously on the record's context.
    void saveCalendarEventIdentifier(const std::string& identifier);

    // Reminders. Withdraws every pending request whose identifier contains "EventNotification"
    // (every learner's), then schedules one for each of the learner's events that calls for it,
    // 48 h before its start. Returns at once.
    static constexpr const char* ReminderPrefix = "EventNotification";
    static constexpr double ReminderLead = 172800;  // seconds
    static void refreshEventReminders(const Context& context);
    static void removePendingEventReminders(const std::vector<platform::NotificationRequest>& pending,
                                            platform::LocalNotificationCenter& center, const Completion& then);
    static void scheduleEventReminders(const Context& context);
    void scheduleReminder() const;

    // Status and dates.
    platform::TimeZone displayTimeZone() const;
    std::optional<std::int64_t> startDateValue() const;
    std::optional<std::int64_t> endDateValue() const;
    bool showsTimeOfDay() const;
    std::optional<std::string> dateRangeText() const;
    std::optional<std::string> fromToDateText() const;
    std::optional<std::string> shortDateRangeText() const;
    bool hasEnded() const;
    bool hasStarted() const;
    bool isClosed() const;
    bool isRegistrationAllowed() const;
    bool isAttendedAndClosed() const;
    bool isRegisteredAndOpen() const;
    bool isEnrolledAndOpen() const;
    // Opens the check-in page (registered) or the registration page through the URL opener.
    void openRegistrationLink() const;
    std::optional<std::string> displayImageURL() const;
    std::shared_ptr<NUVTrainingSession> firstSession() const;
    std::optional<Sessions> sessionsArray() const;
    bool shouldShowCourseInfo() const;

    // Course work and credits.
    static bool hasCourseWork(const NUVTrainingCourse& course, bool postWork);
    static bool isCourseWorkOpen(const NUVTrainingCourse& course, bool postWork);
    bool hasPreWork() const;
    bool hasPostWork() const;
    std::int64_t courseWorkCount(bool postWork, bool completedOnly) const;
    bool hasPendingCourseWork(bool postWork) const;
    bool hasIncompleteCourseWork() const;
    bool isCourseWorkComplete() const;
    std::optional<std::string> creditStatusText() const;

    // Pending counts of one session.
    static bool isPostResourceAvailableForSession(const NUVTrainingSession& session, const NUVTrainingEvent* event);
    // The course-work items of the session's course still to do, pre-work and post-work.
    static std::int64_t hasIncompletePostWork(const NUVTrainingEvent& event, const NUVTrainingSession& session);

private:
    std::optional<std::int64_t> effectiveDateValue(bool start) const;
};

}  // namespace zova
