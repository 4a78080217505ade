/*
 * Polls the status of a store update on a timer and tells observers how it moves. Each tick sends
 * a request through the hook; its answer hops to the main queue, where the stored learner details
 * decide whether to notify, go on or stop. Two guards tie an answer to its run: a shared flag,
 * readable from other threads, prevents late storing, and a run number, compared on the main
 * queue, prevents late handling.
 */
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"

#include <utility>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

platform::Hook<StoreLocationUpdateHandler::StatusRequest>& StoreLocationUpdateHandler::requestStatusHook() {
    static platform::Hook<StatusRequest> hook;
    return hook;
}

std::shared_ptr<StoreLocationUpdateHandler> StoreLocationUpdateHandler::sharedInstance() {
    static const std::shared_ptr<StoreLocationUpdateHandler> instance = create();
    return instance;
}

std::shared_ptr<StoreLocationUpdateHandler> StoreLocationUpdateHandler::create() {
    // The constructor is private, which rules out make_shared. Observing waits until the shared
    // pointer exists, because weak_from_this gives nothing usable before that.
    std::shared_ptr<StoreLocationUpdateHandler> made(new StoreLocationUpdateHandler());
    // Nothing (logged there) when the configuration has no positive whole number: no polling.
    made->pollTime_ = NUVConfiguration::storeLocationPollInterval();
    made->observeApplication();
    return made;
}

void StoreLocationUpdateHandler::observeApplication() {
    std::weak_ptr<StoreLocationUpdateHandler> weak = weak_from_this();
    background_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ApplicationState::DidEnterBackgroundNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->applicationDidEnterBackground();
        });
}

void StoreLocationUpdateHandler::startPolling() {
    if (pollTimer_ || !pollTime_) return;
    ++run_;
    // A new flag for each run, not the old one set back to true: requests of a stopped run still
    // hold the old flag and must go on reading false.
    runPolls_ = std::make_shared<std::atomic<bool>>(true);
    std::weak_ptr<StoreLocationUpdateHandler> weak = weak_from_this();
    pollTimer_ = platform::Timer::scheduledTimerWithTimeInterval(static_cast<double>(*pollTime_), true,
                                                                 [weak](platform::Timer&) {
                                                                     if (auto self = weak.lock()) self->tick();
                                                                 });
    // The first poll goes out now, not one interval later.
    auto timer = pollTimer_;
    // The first tick may call stopPolling, which resets pollTimer_; the local copy keeps the timer
    // alive until fire returns.
    timer->fire();
}

void StoreLocationUpdateHandler::stopPolling() {
    if (!pollTimer_) return;
    runPolls_->store(false);
    pollTimer_->invalidate();
    pollTimer_.reset();
}

void StoreLocationUpdateHandler::tick() {
    NUVAppSession& session = NUVAppSession::sharedSession();
    // The request is the learner's: with nobody signed in there is nothing to follow.
    if (!session.learnerID()) return stopPolling();
    // Only this tick is skipped; the timer goes on and the next one tries again.
    if (session.isSyncing()) return;
    std::weak_ptr<StoreLocationUpdateHandler> weak = weak_from_this();
    std::uint64_t run = run_;
    auto polls = runPolls_;
    requestStatusHook()([polls] { return polls->load(); }, [weak, run](bool stored) {
        platform::DispatchQueue::main()->async([weak, run, stored] {
            if (auto self = weak.lock()) self->handleRequestStatusResponse(stored, run);
        });
    });
}

void StoreLocationUpdateHandler::handleRequestStatusResponse(bool stored, std::uint64_t run) {
    // Both run tests are needed. After run 3 stops, run_ is still 3 and only the missing timer
    // drops its reply; once polling restarts there is a timer, but run_ is 4.
    if (!stored || run != run_ || !pollTimer_) return;
    auto details = NUVAppSession::sharedSession().learnerDetails();
    auto update = details ? details->storeUpdateDetails : nullptr;
    if (!update) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!update->processingStoreUpdate) return stopPolling();
    if (update->status == StoreUpdateStatusSucceeded) {
        center.post(StoreUpdateCompletedNotification);
        return stopPolling();
    }
    // status_ starts as succeeded, so the first other status is posted as a change. It survives a
    // stop, so a later run that finds the same status posts nothing.
    if (status_ != update->status) center.post(StoreUpdateChangedNotification);
    status_ = update->status;
}

}  // namespace zova
