#pragma once
// The single-award notification the receiver hears: named NewAchievementReceivedNotification, no
// sender, the award dictionary as its user info.

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"

namespace zova {

struct NUVAchievementNotification {
    static constexpr const char* NewAchievementReceivedNotification = "NewAchievementReceivedNotification";

    [[nodiscard]] static platform::Notification achievementNotification(platform::Dictionary userInfo);
};

}  // namespace zova
