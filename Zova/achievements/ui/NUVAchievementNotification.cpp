/*
 * Builds the award notification by moving the caller's dictionary into its user info; only the
 * name is set besides.
 */
#include "Zova/achievements/ui/NUVAchievementNotification.hpp"

namespace zova {

platform::Notification NUVAchievementNotification::achievementNotification(platform::Dictionary userInfo) {
    platform::Notification notification;
    notification.name = NewAchievementReceivedNotification;
    notification.userInfo = platform::Value(std::move(userInfo));
    return notification;
}

}  // namespace zova
