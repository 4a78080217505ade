/*
 * Routes awards along two paths that are open between start and stop: the queue's observer block
 * wakes the display controller, and an observed notification passes its dictionary to the
 * achievement controller. The started_ flag guards both ends, so each set of registrations is
 * undone once.
 */
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"

#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerDisplayController.hpp"
#include "Zova/achievements/ui/NUVAchievementNotification.hpp"

namespace zova {

NUVAchievementReceiver& NUVAchievementReceiver::sharedReceiver() {
    static NUVAchievementReceiver* receiver = new NUVAchievementReceiver();  // lives for the process
    return *receiver;
}

void NUVAchievementReceiver::start() {
    if (started_) return;
    controller_ = NUVAchievementBannerDisplayController::create();
    // A record queued while stopped may have disarmed the queue with nobody listening.
    NUVAchievementQueue::sharedQueue().rearm();
    // The block holds the display weakly, so the queue's observer does not keep it alive; once its
    // last owner lets go, a late call does nothing.
    std::weak_ptr<NUVAchievementBannerDisplayController> weak = controller_;
    NUVAchievementQueue::sharedQueue().registerObserverUsingBlock([weak] {
        if (auto controller = weak.lock()) controller->showNewAchievement();
    });
    // The handler can hold a bare this because the receiver is never deleted.
    awardObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NUVAchievementNotification::NewAchievementReceivedNotification, nullptr, nullptr,
        [this](const platform::Notification& notification) { receiveAchievementNotification(notification); });
    started_ = true;
}

void NUVAchievementReceiver::stop() {
    if (!started_) return;
    auto& queue = NUVAchievementQueue::sharedQueue();
    // Unregistered first, so clearing and re-arming the queue below cannot reach the old display.
    queue.unregisterObserver();
    controller_.reset();
    awardObservation_.reset();
    queue.clearQueue();
    queue.rearm();
    started_ = false;
}

void NUVAchievementReceiver::receiveAchievementNotification(const platform::Notification& notification) {
    // User info that is not a dictionary is ignored.
    if (const platform::Dictionary* award = notification.userInfo.dictionary())
        NUVAchievementController::sharedController().processAchievement(*award);
}

}  // namespace zova
