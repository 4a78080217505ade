#pragma once
// The switch between the queue and the banner display while a learner is signed in: start (the
// root controller, once the main screen's services start) makes a display controller and lets the
// queue's broadcast reach it, and hears single awards sent as NewAchievementReceivedNotification;
// stop (logout, termination) undoes that and empties and re-arms the queue, so the next learner
// sees none of this one's banners and the next enqueue broadcasts again (start re-arms it too:
// a record queued while stopped broadcast to nobody). A second start, or a stop while stopped,
// does nothing. Main thread.

#include <memory>

#include "Platform/runtime/NotificationCenter.hpp"

namespace zova {

class NUVAchievementBannerDisplayController;

class NUVAchievementReceiver {
public:
    static NUVAchievementReceiver& sharedReceiver();

    void start();
    void stop();
    // Hands the notification's user info, an award dictionary, to the engine's processAchievement.
    void receiveAchievementNotification(const platform::Notification& notification);

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] std::shared_ptr<NUVAchievementBannerDisplayController> controller() const { return controller_; }

    NUVAchievementReceiver(const NUVAchievementReceiver&) = delete;
    NUVAchievementReceiver& operator=(const NUVAchievementReceiver&) = delete;

private:
    NUVAchievementReceiver() = default;

    bool started_ = false;
    std::shared_ptr<NUVAchievementBannerDisplayController> controller_;
    platform::NotificationCenter::Observation awardObservation_;
};

}  // namespace zova
