/*
 * Reads and changes the learner's training events through two contexts of one store: a lazily made
 * background context for imports and event reads, and the main context for course look-ups,
 * deletions and the For You lists. Background reads pass only object ids to the main thread, where
 * byIdentity finds the records again in the main context. Work on the main context either makes
 * the caller wait, mostly through onMainWaiting, which also supplies the learner, or is queued
 * with perform. The store pointer and the background context are shared by the whole process, so
 * useStore changes both together.
 */
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVMainContextWait.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using PersistenceService = NUVTrainingEventsPersistentService;
using StoreContext = PersistenceService::Context;
using EventRecord = PersistenceService::Event;
using EventRecords = PersistenceService::Events;
using EventSession = NUVTrainingSession;
using EventCourse = NUVTrainingCourse;

// Null stands for the app's shared store. Atomic because store() can be called from several queues
// while useStore swaps the pointer; the store it points to is not owned here.
std::atomic<NUVPersistentStore*> eventStore{nullptr};

// Allocated once and never freed, so blocks still queued at process exit cannot meet a destroyed
// object. The factory asks store() each time it runs, so a context made after useStore belongs to
// the new store.
platform::LazyContext& background() {
    static auto* context = new platform::LazyContext([]() -> StoreContext {  // lives for the process
        return PersistenceService::store().newBackgroundContext();
    });
    return *context;
}

std::optional<std::int64_t> learner() { return NUVAppSession::sharedSession().learnerID(); }
StoreContext mainContext() { return PersistenceService::store().mainObjectContext(); }

// The ids of the records, taken on their context's queue for a later look-up on main.
std::vector<platform::ObjectID> identities(const EventRecords& events) {
    std::vector<platform::ObjectID> IDs;
    IDs.reserve(events.size());
    for (const auto& event : events) IDs.push_back(event->objectID());
    return IDs;
}
// The main-thread half of the hand-over: turns ids into the main context's own records, in the
// same order. An id whose object is not a NUVTrainingEvent is left out, so the result can be
// shorter than the input; without a main context it is empty.
EventRecords byIdentity(const std::vector<platform::ObjectID>& IDs) {
    EventRecords found;
    StoreContext main = mainContext();
    if (!main) return found;
    for (const auto& ID : IDs)
        if (auto event = std::dynamic_pointer_cast<NUVTrainingEvent>(main->objectWithID(ID))) found.push_back(std::move(event));
    return found;
}

// On the main context while the caller waits (inline on the main thread).
template <class Result>
Result onMainWaiting(Result nothing, const std::function<Result(const StoreContext&, std::int64_t learnerID)>& body) {
    StoreContext main = mainContext();
    if (!main) return nothing;
    Result result = nothing;
    // The block may use locals by reference because this call returns only after the wait. The
    // learner is read inside the block; with nobody signed in the body is skipped and the caller
    // gets the value it passed as nothing.
    storequeues::waitForMain(main, [&] {
        if (auto learnerID = learner()) result = body(main, *learnerID);
    });
    return result;
}

// An event matches when at least one of its sessions has a course with this id. The order by start
// date matters to applicableSessionForCourse, which takes the first match as the earliest.
std::optional<EventRecords> eventsForCourse(std::int64_t courseID) {
    return onMainWaiting<std::optional<EventRecords>>(std::nullopt, [courseID](const StoreContext& main, std::int64_t learnerID) {
        auto teaches = platform::any(NUVTrainingEvent::sessionsKey, EventSession::courseKey / EventCourse::courseIDKey == courseID);
        return main->fetch<NUVTrainingEvent>(
            platform::Fetch<NUVTrainingEvent>(NUVTrainingEvent::learnerIDKey == learnerID &&
                                              NUVTrainingEvent::statusKey != std::string("declined") &&
                                              NUVTrainingEvent::statusKey != std::string("cancelled") && teaches)
                .sortedBy(NUVTrainingEvent::startDateKey.ascending()));
    });
}

// Strictly past: an end of 1000 has ended at 1001 but not at 1000. An event without an end date
// never counts as ended.
bool hasEnded(const NUVTrainingEvent& event, std::int64_t now) {
    auto end = event.endDate();
    return end && *end < now;
}

bool hasCourseWorkLeft(const NUVTrainingEvent& event) {
    return !event.isCourseWorkComplete() && event.hasIncompleteCourseWork();
}

enum class ForYouList { Invited, Active, Past };

// Picks the one For You list an event belongs to. A closed event is Past whatever its status. A
// registered or attended event that has ended stays Active while course work is left, an invited
// or waitlisted one becomes Past once it ends, and an attending one stays Active whatever its end
// date. Other statuses go to Past.
ForYouList listOf(const NUVTrainingEvent& event, std::int64_t now) {
    bool closed = event.isClosed();
    bool ended = hasEnded(event, now);
    switch (eventtype::statusOf(event.status())) {
        case EventStatus::Registered:
        case EventStatus::Attended:
            return !closed && (!ended || hasCourseWorkLeft(event)) ? ForYouList::Active : ForYouList::Past;
        case EventStatus::Waitlisted:
        case EventStatus::Invited: return !ended && !closed ? ForYouList::Invited : ForYouList::Past;
        case EventStatus::Attending: return !closed ? ForYouList::Active : ForYouList::Past;
        default: return ForYouList::Past;
    }
}

// A missing status passes the status check, so such an event can still have work pending. One
// session with incomplete post work is enough, and a closed event has none pending.
bool hasPendingCourseWork(const NUVTrainingEvent& event) {
    auto status = event.status();
    if (status && !eventtype::isCourseWorkStatus(eventtype::fromStatusString(*status))) return false;
    if (event.isClosed()) return false;
    for (const auto& session : event.sessions().objects())
        if (session && NUVTrainingEvent::hasIncompletePostWork(event, *session) >= 1) return true;
    return false;
}

}  // namespace

void NUVTrainingEventsPersistentService::useStore(NUVPersistentStore* store) {
    // The store is set before the context is dropped. The other way round, a call in between could
    // make a background context on the old store again, and it would then be kept.
    eventStore = store;
    background().setContext(nullptr);
}

NUVPersistentStore& NUVTrainingEventsPersistentService::store() {
    // Loaded once, so the null test and the dereference use the same pointer even if useStore runs
    // in between.
    NUVPersistentStore* store = eventStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

StoreContext NUVTrainingEventsPersistentService::backgroundContext() { return background().context(); }

void NUVTrainingEventsPersistentService::fetchEvents(EventsCompletion completion) {
    StoreContext context = backgroundContext();
    if (!context) {
        platform::DispatchQueue::main()->async([completion] {
            if (completion) completion(std::nullopt);
        });
        return;
    }
    context->perform([context, completion = std::move(completion)] {
        auto events = NUVTrainingEvent::fetchRequestForLearner(context);
        // Stays unset when the fetch fails, which completes with none; a learner without events
        // gets an empty list instead.
        std::optional<std::vector<platform::ObjectID>> IDs;
        if (events) IDs = identities(*events);
        platform::DispatchQueue::main()->async([IDs = std::move(IDs), completion] {
            if (!completion) return;
            completion(IDs ? std::optional<EventRecords>(byIdentity(*IDs)) : std::nullopt);
        });
    });
}

void NUVTrainingEventsPersistentService::fetchEvent(std::int64_t eventID, bool synchronous, EventCompletion completion) {
    StoreContext context = backgroundContext();
    if (!context) {
        NUVThreadAdditions::dispatchOnMainThread([completion] {
            if (completion) completion(nullptr);
        });
        return;
    }
    // The block hands its own result to the main thread, so the two ways differ only in whether
    // the caller waits for the fetch.
    auto block = [eventID, context, completion] { fetchEventByID(eventID, context, completion); };
    if (synchronous) context->performAndWait(block);
    else context->perform(block);
}

void NUVTrainingEventsPersistentService::fetchEventByID(std::int64_t eventID, const StoreContext& context,
                                                        EventCompletion completion) {
    EventRecord event = NUVTrainingEvent::fetchRequestForEventID(eventID, context);
    // Only here can the record be handed over as it is, since the main context's records may be
    // read on this thread. In the other cases it goes over by identity.
    if (platform::isMainThread() && context == mainContext()) {
        if (completion) completion(event);
        return;
    }
    std::optional<platform::ObjectID> ID;
    if (event) ID = event->objectID();
    NUVThreadAdditions::dispatchOnMainThread([ID, completion] {
        if (!completion) return;
        EventRecords found = ID ? byIdentity({*ID}) : EventRecords{};
        completion(found.empty() ? nullptr : found.front());
    });
}

NUVTrainingEventsPersistentService::Event NUVTrainingEventsPersistentService::eventWithID(std::int64_t eventID,
                                                                                         const EventRecords& events) {
    // Checked before the search, so a list still held after sign-out gives no event.
    auto learnerID = learner();
    if (!learnerID || *learnerID == 0) return nullptr;
    for (const auto& event : events)
        if (event && event->eventID() == eventID) return event;
    return nullptr;
}

void NUVTrainingEventsPersistentService::markEventViewed(std::int64_t eventID, bool viewed, Completion completion) {
    StoreContext context = backgroundContext();
    if (!context) return;
    context->perform([context, eventID, viewed, completion = std::move(completion)] {
        EventRecord event = NUVTrainingEvent::fetchRequestForEventID(eventID, context);
        if (!event) return;
        event->setIsViewed(viewed);
        store().saveContext(context);
        if (completion) completion();
    });
}

void NUVTrainingEventsPersistentService::saveFetchedEvents(const platform::Array& events, Completion completion) {
    StoreContext context = backgroundContext();
    // The import still runs here, on the caller's thread and with a null context, so that its
    // notifications and the completion are not lost.
    if (!context) return NUVTrainingEvent::importEvents(events, nullptr, &store(), completion);
    context->perform([context, events, completion = std::move(completion)] {
        NUVTrainingEvent::importEvents(events, context, &store(), completion);
    });
}

void NUVTrainingEventsPersistentService::deleteMissingEvents(const std::vector<std::int64_t>& eventIDs) {
    (void)onMainWaiting<bool>(false, [&](const StoreContext& main, std::int64_t learnerID) {
        // With 1, 2 and 3 stored and 1 and 3 listed, the fetch returns only 2. The learner
        // condition spares other learners' events in the same store. A failed fetch deletes and
        // saves nothing.
        auto missing = main->fetch<NUVTrainingEvent>(platform::Fetch<NUVTrainingEvent>(
            NUVTrainingEvent::learnerIDKey == learnerID && platform::notIn(NUVTrainingEvent::eventIDKey, eventIDs)));
        if (!missing) return false;
        for (const auto& event : *missing) main->deleteObject(event);
        store().saveContext(main);
        return true;
    });
}

std::optional<NUVTrainingEventsPersistentService::Events> NUVTrainingEventsPersistentService::getApplicableEventForCourseId(
    std::int64_t courseID) {
    return eventsForCourse(courseID);
}

std::pair<NUVTrainingEventsPersistentService::Event, std::shared_ptr<NUVTrainingSession>>
NUVTrainingEventsPersistentService::applicableSessionForCourse(std::int64_t courseID) {
    auto candidates = eventsForCourse(courseID);
    if (!candidates || candidates->empty()) return {nullptr, nullptr};
    EventRecord chosen;
    std::shared_ptr<NUVTrainingSession> session;
    // A second wait, because the candidates belong to the main context and their dates and
    // sessions must be read on its queue.
    storequeues::waitForMain(mainContext(), [&] {
        // A single candidate is taken whatever its dates.
        if (candidates->size() == 1) {
            chosen = candidates->front();
        } else {
            std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
            auto firstWhere = [&](auto matches) -> EventRecord {
                auto found = std::find_if(candidates->begin(), candidates->end(), [&](const EventRecord& event) {
                    auto start = event->startDate();
                    auto end = event->endDate();
                    return matches(start, end);
                });
                return found == candidates->end() ? nullptr : *found;
            };
            // Tried in turn on the list sorted by start. With now at 500, events of 100-200,
            // 400-600 and 700-800 give 400-600; without that one the choice is 700-800, and if all
            // have ended, the one that started first. An event lacking a date that a test needs
            // fails that test.
            chosen = firstWhere([&](auto start, auto end) { return start && end && *start <= now && *end > now; });
            if (!chosen) chosen = firstWhere([&](auto start, auto) { return start && *start > now; });
            if (!chosen) chosen = firstWhere([&](auto, auto end) { return end && *end < now; });
        }
        if (!chosen) return;
        for (const auto& candidate : chosen->sessions().objects()) {
            auto course = candidate ? candidate->course() : nullptr;
            if (course && course->courseID() == courseID) {
                session = candidate;
                break;
            }
        }
    });
    return {chosen, session};
}

void NUVTrainingEventsPersistentService::markCourseCompletedWithCourseId(std::int64_t courseID, std::int64_t eventID) {
    (void)onMainWaiting<bool>(false, [&](const StoreContext& main, std::int64_t learnerID) {
        // The path from the course through its session to the event limits the change to this
        // event: the same course taught in another event keeps its own flag.
        auto courses = main->fetch<EventCourse>(platform::Fetch<EventCourse>(
            EventCourse::learnerIDKey == learnerID && EventCourse::courseIDKey == courseID &&
            EventCourse::sessionKey / EventSession::eventKey / NUVTrainingEvent::eventIDKey == eventID));
        if (!courses) return false;
        for (const auto& course : *courses) course->setIsCompleted(true);
        store().saveContext(main);
        return true;
    });
}

void NUVTrainingEventsPersistentService::fetchEventsForForYou(ForYouListsCompletion completion) {
    StoreContext main = mainContext();
    if (!main) return;
    main->perform([main, completion = std::move(completion)] {
        EventRecords invited, active, past;
        // Read once, so that the whole pass sorts events against the same instant. A failed fetch
        // gives three empty lists.
        std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
        for (const auto& event : NUVTrainingEvent::fetchRequestForLearner(main).value_or(EventRecords{})) {
            switch (listOf(*event, now)) {
                case ForYouList::Invited: invited.push_back(event); break;
                case ForYouList::Active: active.push_back(event); break;
                case ForYouList::Past: past.push_back(event); break;
            }
        }
        if (completion) completion(invited, active, past);
    });
}

void NUVTrainingEventsPersistentService::fetchForYouEvents(ForYouCompletion completion) {
    fetchEventsForForYou([completion = std::move(completion)](const EventRecords& invited, const EventRecords& active,
                                                              const EventRecords& past) {
        constexpr std::size_t Shown = 3;
        // The minimum keeps the end iterator inside a list shorter than Shown.
        EventRecords shown(invited.begin(), invited.begin() + static_cast<std::ptrdiff_t>(std::min(Shown, invited.size())));
        auto isRegistered = [](const EventRecord& event) {
            return eventtype::statusOf(event->status()) == EventStatus::Registered;
        };
        // Two passes over the active list put registered events first and keep the list's order
        // within each group. With one invited event, active A (attending), B (registered) and C
        // (attending), and four past ones, the events shown are the invited one, B and A, and the
        // total is 8.
        for (const auto& event : active)
            if (shown.size() < Shown && isRegistered(event)) shown.push_back(event);
        for (const auto& event : active)
            if (shown.size() < Shown && !isRegistered(event)) shown.push_back(event);
        // Past events count here but are not shown, so the total can be above zero while hasEvents
        // is false.
        auto total = static_cast<std::int64_t>(invited.size() + active.size() + past.size());
        if (completion) completion(shown, total, !shown.empty());
    });
}

// An event adds at most one to the count. Pending course work counts it even when already viewed;
// otherwise it must be marked not viewed and have an open status, a missing status being taken as
// open.
std::int64_t NUVTrainingEventsPersistentService::unreadEventsCount(const std::optional<EventRecords>& events) {
    if (!events) return 0;
    return std::count_if(events->begin(), events->end(), [](const EventRecord& event) {
        if (!event) return false;
        if (hasPendingCourseWork(*event)) return true;
        bool open = !event->status() || eventtype::isOpenStatus(eventtype::fromStatusString(*event->status()));
        return open && event->isViewed() == false;
    });
}

void NUVTrainingEventsPersistentService::postUnreadCountChanged(const std::optional<EventRecords>& events) {
    // Absent events are posted as a count of 0.
    platform::NotificationCenter::defaultCenter().post(UnreadCountChangedNotification, nullptr,
                                                       platform::Dictionary{{UnreadCountUserInfoKey, unreadEventsCount(events)}});
}

}  // namespace zova
