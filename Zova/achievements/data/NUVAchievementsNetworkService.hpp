#pragma once
// The back end's achievements area: the learner's points and levels, the badge definitions with
// the learner's badges, and the award history page by page. Every request is a GET through the
// shared service; what a reply brings goes into the learner details (not saved here: the callers
// save them) or the achievement store, then the caller hears of it. Each operation calls exactly
// one of its callbacks once: on the HTTP completion queue, or after storing, on the achievement
// store's queue. A failed request hands on the request layer's error (after a cancel-all or
// during a logout, NUVNetworkService::cancellationError()) and stores nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVAchievementsNetworkService : public NUVNetworkService {
public:
    static constexpr int HistoryPageSize = 50;
    static constexpr const char* LearnerAchievementsKey = "learnerAchievements";
    static constexpr const char* BadgesKey = "badges";
    static constexpr const char* AwardLogHistoryKey = "awardLogHistory";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    // Exactly one of the two is present.
    using BadgesCompletion =
        std::function<void(const std::optional<platform::Value>& badges, const std::optional<platform::Error>& error)>;

    NUVAchievementsNetworkService() = delete;

    // GET "/achievements": the learner's achievement details from the reply's "learnerAchievements".
    static void fetchAchievementsSuccess(Success success, Failure failure);
    // GET "/achievements/xp": the learner's achievement details from the whole reply. A learner
    // without details gets them with the level table; one with details has only points and level
    // raised, never lowered.
    static void fetchLearnerXP(Success success, Failure failure);
    // GET "/achievements/badges" (its null entries dropped), then the learner's badges; both
    // stored together, then success. Either request failing reports its error; nothing is stored.
    static void fetchAllAchievementBadgesSuccess(Success success, Failure failure);
    // GET "/achievements/learnerachievements": its "badges" value (an empty list when the reply
    // has none).
    static void fetchLearnerBadgesWithcompletion(BadgesCompletion completion);
    // GET "/achievements/history?limit=50": the newest page is stored, success reported, and the
    // older pages are fetched behind it from the last entry's "timestamp", nobody told of them.
    static void fetchAchievementsHistoryLogSuccess(Success success, Failure failure);
    // GET "/achievements/history?limit=50&olderThan=<timestamp>": stored; a full page (50 or more)
    // whose last entry has a "timestamp" goes on from there with the same callbacks, any other
    // page ends the chain with success. Both callbacks may be empty.
    static void fetchRemainingAchievementsHistoryLogFromTimestamp(std::int64_t timestamp, Success success,
                                                                  Failure failure);
};

}  // namespace zova
