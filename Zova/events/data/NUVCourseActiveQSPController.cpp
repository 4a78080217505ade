/*
 * Polls with a chain of one-shot timers: start arms one, poll runs when it fires and gathers
 * session IDs from the store, pollSessions sends them, and the answer arms the next timer.
 * pollTime_ carries the wait from one step to the next, either the fixed interval or the seconds
 * until the next event. A round that meets a running sync, a cancelled request or no upcoming
 * event arms nothing, and polling then rests until start is called again. The closures hold the
 * controller weakly and do nothing once it is gone.
 */
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"

#include <vector>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

std::shared_ptr<NUVCourseActiveQSPController> NUVCourseActiveQSPController::sharedInstance() {
    static const std::shared_ptr<NUVCourseActiveQSPController> instance = [] {
        // The constructor is private, so make_shared cannot reach it. Observing comes after the
        // shared pointer exists, because weak_from_this is empty before that.
        std::shared_ptr<NUVCourseActiveQSPController> made(new NUVCourseActiveQSPController());
        made->observeApplication();
        return made;
    }();
    return instance;
}

void NUVCourseActiveQSPController::observeApplication() {
    std::weak_ptr<NUVCourseActiveQSPController> weak = weak_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    background_ = center.observe(platform::ApplicationState::DidEnterBackgroundNotification, nullptr, nullptr,
                                 [weak](const platform::Notification&) {
                                     if (auto self = weak.lock()) self->applicationDidEnterBackground();
                                 });
    foreground_ = center.observe(platform::ApplicationState::WillEnterForegroundNotification, nullptr, nullptr,
                                 [weak](const platform::Notification&) {
                                     if (auto self = weak.lock()) self->applicationWillEnterForeground();
                                 });
}

void NUVCourseActiveQSPController::start() {
    if (pollTimer_) pollTimer_->invalidate();
    std::weak_ptr<NUVCourseActiveQSPController> weak = weak_from_this();
    // Not repeating: the next wait is armed from the answer, so a slow request pushes the next
    // round back.
    pollTimer_ = platform::Timer::scheduledTimerWithTimeInterval(static_cast<double>(pollTime_), false,
                                                                 [weak](platform::Timer&) {
                                                                     if (auto self = weak.lock()) self->poll();
                                                                 });
}

void NUVCourseActiveQSPController::stop() {
    if (pollTimer_) pollTimer_->invalidate();
    pollTimer_.reset();
}

void NUVCourseActiveQSPController::applicationDidEnterBackground() { stop(); }

void NUVCourseActiveQSPController::applicationWillEnterForeground() { start(); }

// False while a request is under way too, since poll drops its timer before asking.
bool NUVCourseActiveQSPController::isWaiting() const { return pollTimer_ && pollTimer_->isValid(); }

void NUVCourseActiveQSPController::poll() {
    pollTimer_.reset();
    if (NUVAppSession::sharedSession().isSyncing()) return;
    auto main = NUVTrainingEventsPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // Without a main context the sleep finds no start time and arms nothing; without only a
    // learner ID it can still wait for the next event.
    if (!main || !learnerID) return sleepUntilNextStart();
    std::weak_ptr<NUVCourseActiveQSPController> weak = weak_from_this();
    main->perform([weak, main, learnerID = *learnerID] {
        auto self = weak.lock();
        if (!self) return;
        auto events = main->fetch<NUVTrainingEvent>(platform::Fetch<NUVTrainingEvent>(
            NUVTrainingEvent::eventStatusKey != std::string(ClosedEventStatus) && NUVTrainingEvent::learnerIDKey == learnerID));
        std::vector<std::int64_t> sessionIDs;
        // A failed fetch counts as no events, and so leads to the sleep below.
        for (const auto& event : events.value_or(NUVTrainingEvent::Events{})) {
            std::vector<std::int64_t> ofEvent;
            // An event counts whole or not at all: sessions with IDs 11, none and 13 add nothing,
            // while sessions 21 and 22 add both.
            bool allIntegers = true;
            for (const auto& session : event->sessions().objects()) {
                auto ID = session ? session->sessionID() : std::nullopt;
                if (!ID) allIntegers = false;
                else ofEvent.push_back(*ID);
            }
            if (allIntegers) sessionIDs.insert(sessionIDs.end(), ofEvent.begin(), ofEvent.end());
        }
        if (sessionIDs.empty()) return self->sleepUntilNextStart();
        self->pollSessions(sessionIDs);
    });
}

void NUVCourseActiveQSPController::pollSessions(const std::vector<std::int64_t>& sessionIDs) {
    // An earlier sleep may have left a long wait here, so the interval is restored before the
    // answer arms the timer.
    pollTime_ = PollInterval;
    std::weak_ptr<NUVCourseActiveQSPController> weak = weak_from_this();
    NUVTrainingEventsNetworksService::fetchActiveQuizListWithSessoinIDs(
        sessionIDs, [weak](const std::optional<platform::Array>& items, const std::optional<platform::Error>& error) {
            // A cancelled request (logout, cancel-all) ends polling.
            if (NUVNetworkService::isCancellation(error)) return;
            // Any other error falls through to the restart below, so a failed request is tried
            // again after the interval.
            if (items && !items->empty()) AlertsDataSource::makeShared()->generateEventPostWorkAlert(*items);
            // The answer may arrive on another thread, while start belongs on the main one.
            platform::DispatchQueue::main()->async([weak] {
                if (auto self = weak.lock()) self->start();
            });
        });
}

void NUVCourseActiveQSPController::sleepUntilNextStart() {
    std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    std::int64_t nextStart = 0;
    auto main = NUVTrainingEventsPersistentService::store().mainObjectContext();
    if (main) {
        // Waiting for the block lets it fill nextStart by reference before the value is read
        // below. A failed or empty fetch leaves 0, which the next check turns away.
        main->performAndWait([&] {
            auto found = main->fetch<NUVTrainingEvent>(platform::Fetch<NUVTrainingEvent>(NUVTrainingEvent::startDateKey >= now)
                                                           .sortedBy(NUVTrainingEvent::startDateKey.ascending())
                                                           .limit(1));
            if (found && !found->empty()) nextStart = found->front()->startDate().value_or(0);
        });
    }
    if (nextStart < 1 || nextStart <= now) return;
    // Milliseconds become whole seconds, rounded down: a start 90,500 ms away gives a wait of 90,
    // and one 400 ms away gives 0.
    pollTime_ = (nextStart - now) / 1000;
    start();
}

}  // namespace zova
