/*
 * Turns two triggers, the app becoming active and a reachability change, into delayed flush
 * attempts. An attempt runs on the main thread, checks network, activity, sign-in and spacing,
 * stores the time in the user defaults, and then hands the five flushes to the controller's serial
 * queue. The metrics events go straight to their manager, the other four through hooks.
 */
#include "Zova/tasks/NUVOfflineController.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

NUVOfflineController& NUVOfflineController::sharedController() {
    static NUVOfflineController controller;
    return controller;
}

void NUVOfflineController::installReachabilityHook() {
    NUVReachabilityController::offlineUploadHook().install([] { sharedController().uploadOfflineData(); });
}

// Allocated once and never deleted, so the hook stays usable while other statics are destroyed at
// exit. The three hooks below do the same.
platform::Hook<void()>& NUVOfflineController::learnAssetsFlushHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

platform::Hook<void()>& NUVOfflineController::communicationsFlushHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

platform::Hook<void()>& NUVOfflineController::feedbackFlushHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

platform::Hook<void()>& NUVOfflineController::gameResultsFlushHook() {
    static auto* hook = new platform::Hook<void()>();
    return *hook;
}

// The controller lives for the process, so its observer never outlives it.
NUVOfflineController::NUVOfflineController() : queue_(platform::DispatchQueue::serial(QueueLabel)) {
    becameActive_ = platform::NotificationCenter::defaultCenter().observe(
        NUVApplicationState::DidBecomeActiveNotification, nullptr, nullptr,
        [this](const platform::Notification&) { uploadOfflineData(); });
}

// Triggers are not merged: two of them one second apart make two attempts, and when the first one
// flushes, the second stops at the spacing check.
void NUVOfflineController::uploadOfflineData() {
    platform::DispatchQueue::main()->asyncAfter(FlushDelaySeconds, [this] { attemptFlush(); });
}

bool NUVOfflineController::shouldFlushOfflineData(std::int64_t nowMilliseconds) const {
    std::int64_t last = platform::UserDefaults::standard().integer(LastFlushExecutionTimestampKey);
    // Strictly more than the interval: 15000 ms after the last flush is still refused, 15001 ms
    // passes.
    return nowMilliseconds - last > MinimumFlushIntervalMilliseconds;
}

// Main thread, so two attempts never both pass the spacing check.
void NUVOfflineController::attemptFlush() {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable() || !NUVApplicationState::isActive() ||
        !NUVAppSession::sharedSession().learnerID())
        return;
    std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    if (!shouldFlushOfflineData(now)) return;
    // Stored before the flushes start, so a later attempt is held back even while the queue is
    // still working. It marks a start, not a success.
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(LastFlushExecutionTimestampKey, now);
    (void)defaults.synchronize();
    queue_->async([this] {
        // Asked again because the learner may have signed out between the main-thread check and
        // this block's turn on the queue.
        if (!NUVAppSession::sharedSession().learnerID()) return;
        flushPendingEvents();
        flushPendingLearnAssetsData();
        flushPendingCommunicationAssetsData();
        flushPendingFeedbacks();
        flushPendingGameSore();
    });
}

void NUVOfflineController::flushPendingEvents() {
    NUVMetricsEventManager::sharedInstance().dispatchAllEventsWithCompletionBlock([] {});
}

void NUVOfflineController::flushPendingLearnAssetsData() { learnAssetsFlushHook()(); }
void NUVOfflineController::flushPendingCommunicationAssetsData() { communicationsFlushHook()(); }
void NUVOfflineController::flushPendingFeedbacks() { feedbackFlushHook()(); }
void NUVOfflineController::flushPendingGameSore() { gameResultsFlushHook()(); }

}  // namespace zova
