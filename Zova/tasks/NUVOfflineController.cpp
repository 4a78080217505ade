#include "Zova/tasks/NUVOfflineController.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

NUVOfflineController& NUVOfflineController::sharedController() {
    static NUVOfflineController controller;
    return controller;
}

void NUVOfflineController::installReachabilityHook() {
    NUVReachabilityController::offlineUploadHook().install([] { sharedController().uploadOfflineData(); });
}

NUVOfflineController::NUVOfflineController() : queue_(platform::DispatchQueue::serial(QueueLabel)) {}

void NUVOfflineController::uploadOfflineData() {
    platform::DispatchQueue::main()->asyncAfter(FlushDelaySeconds, [this] { attemptFlush(); });
}

bool NUVOfflineController::shouldFlushOfflineData(std::int64_t nowMilliseconds) const {
    std::int64_t last = platform::UserDefaults::standard().integer(LastFlushExecutionTimestampKey);
    return nowMilliseconds - last > MinimumFlushIntervalMilliseconds;
}

// Main thread, so two attempts never both pass the spacing check.
void NUVOfflineController::attemptFlush() {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable() || !NUVApplicationState::isActive() ||
        !NUVAppSession::sharedSession().learnerID())
        return;
    std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    if (!shouldFlushOfflineData(now)) return;
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(LastFlushExecutionTimestampKey, now);
    (void)defaults.synchronize();
    queue_->async([this] {
        if (!NUVAppSession::sharedSession().learnerID()) return;
        flushPendingEvents();
        flushPendingLearnAssetsData();
        flushPendingCommunicationAssetsData();
        flushPendingFeedbacks();
        flushPendingGameSore();
    });
}

// The services these flushes hand their records to come with later issues.
void NUVOfflineController::flushPendingEvents() {}
void NUVOfflineController::flushPendingLearnAssetsData() {}
void NUVOfflineController::flushPendingCommunicationAssetsData() {}
void NUVOfflineController::flushPendingFeedbacks() {}
void NUVOfflineController::flushPendingGameSore() {}

}  // namespace zova
