#pragma once
// The one way the app reads and changes the learner's stored training events, their sessions and
// courses. Class operations only; every read is of the signed-in learner's records and a fetch
// that fails counts as finding nothing.
//
// The background context (imports and event reads) is made on the first call that has a learner
// signed in, then kept for the process. Without it fetchEvents and fetchEvent complete with none
// on the main thread, saveFetchedEvents still saves nothing, posts the import's notifications and
// completes, and markEventViewed does nothing. The main-context operations wait for the main
// context and may be called from any thread (inline on the main thread); no events operation on
// the main thread waits for another queue.
//
// Completions on the main thread get events of the main context (found again by identity), so
// the main thread may read them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"

namespace zova {

class NUVPersistentStore;

class NUVTrainingEventsPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Event = NUVTrainingEvent::Event;
    using Events = NUVTrainingEvent::Events;
    using EventsCompletion = std::function<void(const std::optional<Events>& events)>;
    using EventCompletion = std::function<void(const Event& event)>;
    using Completion = std::function<void()>;
    using ForYouListsCompletion =
        std::function<void(const Events& invited, const Events& active, const Events& past)>;
    using ForYouCompletion = std::function<void(const Events& events, std::int64_t total, bool hasEvents)>;

    // Posted by postUnreadCountChanged: user info {UnreadCountUserInfoKey: the count}.
    static constexpr const char* UnreadCountChangedNotification = "EventsUnreadCountChangedNotification";
    static constexpr const char* UnreadCountUserInfoKey = "EventsUnreadCountUserInfo";

    // The store the event records live in: the app's unless a test gives its own (none goes back
    // to the app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    static Context backgroundContext();

    // Background: the learner's events by start and title; none without a learner.
    static void fetchEvents(EventsCompletion completion);
    // Background, waiting when synchronous (a synchronous call on the main thread completes
    // before it returns): the learner's event of the id, or none.
    static void fetchEvent(std::int64_t eventID, bool synchronous, EventCompletion completion);
    // In the caller's block on the context: the event, handed to the completion on the main thread
    // (at once when already there).
    static void fetchEventByID(std::int64_t eventID, const Context& context, EventCompletion completion);
    // The first event of the list with the id; none without a learner (or learner 0).
    static Event eventWithID(std::int64_t eventID, const Events& events);
    // Background: sets the flag and saves, then the completion on the context's queue. An id not
    // stored never completes.
    static void markEventViewed(std::int64_t eventID, bool viewed, Completion completion);
    // Background: the import of an events list; the completion on the context's queue.
    static void saveFetchedEvents(const platform::Array& events, Completion completion);
    // Main, waiting: deletes the learner's events whose ids are not listed (an empty list: all of
    // them) with their sessions, courses and venues, and saves.
    static void deleteMissingEvents(const std::vector<std::int64_t>& eventIDs);
    // Main, waiting: the learner's events not declined or cancelled whose sessions teach the
    // course, by start; none without a learner or on failure.
    static std::optional<Events> getApplicableEventForCourseId(std::int64_t courseID);
    // Main, waiting: the event the course is taken in (running now, else the next, else the first
    // ended) and its session of the course.
    static std::pair<Event, std::shared_ptr<NUVTrainingSession>> applicableSessionForCourse(std::int64_t courseID);
    // Main, waiting: marks the learner's course of the event completed and saves.
    static void markCourseCompletedWithCourseId(std::int64_t courseID, std::int64_t eventID);

    // Main, asynchronously: the learner's events as invited, active and past lists.
    static void fetchEventsForForYou(ForYouListsCompletion completion);
    // Main, asynchronously: at most three events: invited first, then active registered, then
    // other active ones; the total of the three lists.
    static void fetchForYouEvents(ForYouCompletion completion);
    // Events not viewed or with course work pending.
    static std::int64_t unreadEventsCount(const std::optional<Events>& events);
    // Counts and posts UnreadCountChangedNotification on the caller's thread.
    static void postUnreadCountChanged(const std::optional<Events>& events);
};

}  // namespace zova
