#pragma once
// What the achievements engine asks of the features above it or beside it, none of which it may
// include: the completion marks of the learn store, the programs and the learner's events, the
// streak refreshes, the improve-my-rank lists of the leaderboards and the badge alerts. Each is installed at launch by its owner (listed in
// docs/ARCHITECTURE.md); without it the engine's call does nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

struct NUVAchievementHooks {
    // The learner's collection recommendations with these IDs are completed.
    static platform::Hook<void(const std::vector<std::int64_t>& recommendationIDs)>& collectionsCompletedHook();
    // The learner's courses with these asset IDs are completed.
    static platform::Hook<void(const std::vector<std::int64_t>& courseIDs)>& coursesCompletedHook();
    // A program task, and a program sublevel, that a completed recommendation stands for.
    static platform::Hook<void(std::int64_t recommendationID, std::int64_t taskID, std::int64_t programID)>&
    taskCompletedHook();
    static platform::Hook<void(std::int64_t recommendationID, std::int64_t levelID, std::int64_t sublevelID,
                               std::int64_t programID)>&
    sublevelCompletedHook();
    // The course of one of the learner's events.
    static platform::Hook<void(std::int64_t courseID, std::int64_t myEventID)>& eventCourseCompletedHook();

    // Refresh the weekly streak (checking the incomplete week), and the boost topic of the week;
    // done is called once the refresh ended, on any thread, whatever its outcome.
    using Done = std::function<void()>;
    static platform::Hook<void(Done done)>& weeklyStreakHook();
    static platform::Hook<void(Done done)>& boostTopicHook();

    // An award for content: the content leaves the learner's improve-my-rank lists (the award
    // dictionary as the reply gave it).
    static platform::Hook<void(const platform::Dictionary& award)>& improveMyRankHook();

    // The badge-earned infos of a reply (each with "badgeId", "timestamp", "addedTimestamp" and
    // "key" where the award had them), for the recently-earned-badge alerts; also an empty list.
    static platform::Hook<void(const platform::Array& badgesInfo)>& badgeAlertsHook();
};

}  // namespace zova
