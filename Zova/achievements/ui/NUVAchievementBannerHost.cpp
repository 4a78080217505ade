/*
 * Keeps the host hook in a function-local static, so it is built on first use.
 */
#include "Zova/achievements/ui/NUVAchievementBannerHost.hpp"

namespace zova {

platform::Hook<std::shared_ptr<NUVAchievementBannerHost>()>& NUVAchievementBannerHost::hostHook() {
    static platform::Hook<std::shared_ptr<NUVAchievementBannerHost>()> hook;
    return hook;
}

}  // namespace zova
