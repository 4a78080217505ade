/*
 * Holds the one instance of each hook through which the achievements engine reaches other
 * features. An accessor creates its hook on the first call and returns a reference to the same
 * object from then on, so the feature that installs a hook and the engine that calls it meet
 * there. As function-local statics the hooks exist whenever they are first asked for, whatever the
 * order in which other globals are initialised.
 */
#include "Zova/achievements/data/NUVAchievementHooks.hpp"

namespace zova {

platform::Hook<void(const std::vector<std::int64_t>&)>& NUVAchievementHooks::collectionsCompletedHook() {
    static platform::Hook<void(const std::vector<std::int64_t>&)> hook;
    return hook;
}

platform::Hook<void(const std::vector<std::int64_t>&)>& NUVAchievementHooks::coursesCompletedHook() {
    static platform::Hook<void(const std::vector<std::int64_t>&)> hook;
    return hook;
}

platform::Hook<void(std::int64_t, std::int64_t, std::int64_t)>& NUVAchievementHooks::taskCompletedHook() {
    static platform::Hook<void(std::int64_t, std::int64_t, std::int64_t)> hook;
    return hook;
}

platform::Hook<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>& NUVAchievementHooks::sublevelCompletedHook() {
    static platform::Hook<void(std::int64_t, std::int64_t, std::int64_t, std::int64_t)> hook;
    return hook;
}

platform::Hook<void(std::int64_t, std::int64_t)>& NUVAchievementHooks::eventCourseCompletedHook() {
    static platform::Hook<void(std::int64_t, std::int64_t)> hook;
    return hook;
}

// Done needs its class name in the return type, which comes before the method's qualified name;
// inside the body the class scope already applies.
platform::Hook<void(NUVAchievementHooks::Done)>& NUVAchievementHooks::weeklyStreakHook() {
    static platform::Hook<void(Done)> hook;
    return hook;
}

platform::Hook<void(NUVAchievementHooks::Done)>& NUVAchievementHooks::boostTopicHook() {
    static platform::Hook<void(Done)> hook;
    return hook;
}

platform::Hook<void(const platform::Dictionary&)>& NUVAchievementHooks::improveMyRankHook() {
    static platform::Hook<void(const platform::Dictionary&)> hook;
    return hook;
}

platform::Hook<void(const platform::Array&)>& NUVAchievementHooks::badgeAlertsHook() {
    static platform::Hook<void(const platform::Array&)> hook;
    return hook;
}

}  // namespace zova
