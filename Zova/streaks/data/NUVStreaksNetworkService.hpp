#pragma once
// The client of the back end's streak endpoints ("streaks/..."): the monthly streaks of programs,
// the boost topics, the streak levels, the weekly streak with its incomplete-week check, and the
// boost of the week, which the device creates when the server has none for the period. Class
// operations only. Stores and the completions after them run on the streaks context's queue (a
// record handed to a completion is that context's: read it there); transport failures come on the
// HTTP completion queue. Nothing here runs on or waits for the main thread except the
// incomplete-week check's reads, queued on the main context.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

class NUVStreaksNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MonthlyStreaksPath = "streaks/monthly?programIds=";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";
    static constexpr std::int64_t InvalidResponseCode = 9000;
    static constexpr const char* BoostPath = "streaks/boost";
    static constexpr const char* BoostTopicsPath = "streaks/boostTopics";
    static constexpr const char* StreakLevelsPath = "streaks/levels";
    static constexpr const char* WeeklyStreakPath = "streaks/weekly";
    static constexpr const char* NoLearnerForBoostMessage = "Cannot create a boost topic without a learnerID";
    static constexpr const char* NoLearnerForWeeklyStreakMessage = "Cannot create a weekly streak without a learnerID";

    using TopicsCompletion = std::function<void(const std::optional<NUVBoostTopic::Topics>& topics,
                                                const std::optional<platform::Error>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    using WeeklyStreakCompletion =
        std::function<void(const std::shared_ptr<NUVWeeklyStreak>& streak, const std::optional<platform::Error>& error)>;
    using BoostCompletion =
        std::function<void(const std::shared_ptr<NUVBoost>& boost, const std::optional<platform::Error>& error)>;

    // GET "streaks/boostTopics": a reply that is no object is error 9000; a "boostTopics" that is
    // no list of objects gives nothing and no error; otherwise the topics are stored and handed on.
    static void fetchBoostTopicsWithCompletion(TopicsCompletion completion);
    // GET "streaks/levels": the same rules for "streakLevels"; the levels are only stored.
    static void fetchStreakLevelsWithCompletion(ErrorCompletion completion);
    // GET "streaks/weekly" without the incomplete-week check: an object is stored and handed on,
    // another reply gives nothing and no error.
    static void fetchWeeklyStreak(WeeklyStreakCompletion completion);
    // GET "streaks/weekly"; with the check, a reply that is not complete while every learning
    // asset and short video of the learner (at least one) is completed is not stored: one
    // "WeeklyStreakNoContentFoundEvent" goes to the metrics route and, once it is taken, the
    // streak is fetched again without the check (a failed upload is passed on).
    static void fetchWeeklyStreakWithShouldCheckIncomplete(bool shouldCheckIncomplete, WeeklyStreakCompletion completion);
    static constexpr const char* NoContentFoundEventName = "WeeklyStreakNoContentFoundEvent";
    // The event's nine members, for the current time.
    static platform::Dictionary noContentFoundEvent();
    // POST "streaks/weekly" with a new streak carrying the previous one's count and maximum (0
    // when absent): an object reply is stored, another is error 9000. Needs a learner.
    static void createWeeklyStreak(std::optional<std::int64_t> previousCount, std::optional<std::int64_t> previousMaxCount,
                                   WeeklyStreakCompletion completion);
    // POST "streaks/boost" with the seven-member boost body of the current boost period; on
    // success the posted body (not the reply) is stored and handed on; a failure is passed on. In
    // view-as mode nothing is sent (nothing, no error); without a learner an error.
    static void postBoost(std::vector<std::int64_t> principalAssetIDs, std::optional<std::int64_t> topicID,
                          std::optional<std::int64_t> count, BoostCompletion completion);
    // The learner's boost of the current period: reads the alert state, GETs "streaks/boost" and
    // stores the server's boost, posts it again without its missing or expired assets, or
    // creates the first or the next boost (chosen on the device) and stores what it posted. When
    // no boost can be chosen the boost-completed alert is raised and the finished body posted. In
    // view-as mode only the GETs run. Transport failures of the GETs are passed on.
    static void requestBoostOfTheWeek(BoostCompletion completion);
    // POST "streaks/boost" with the body, its answer ignored; nothing is sent in view-as mode.
    static void postBoostWithoutReply(platform::Dictionary body);
    // The ten-member body that marks the boosts finished: no assets, not complete, not paused.
    static platform::Dictionary finishedBoostBody(std::int64_t topicID, std::int64_t period, std::int64_t count);
    static platform::Dictionary boostBody(std::int64_t learnerID, std::int64_t period,
                                          const std::vector<std::int64_t>& principalAssetIDs, std::int64_t count,
                                          std::int64_t topicID);

    using MonthlyStreaksCompletion =
        std::function<void(const std::optional<platform::Array>& streaks, const std::optional<platform::Error>& error)>;

    // GET "streaks/monthly?programIds=" with the ids in decimal, joined by "," (nothing after "="
    // for none). A list of objects is stored first; the completion then gets that list, on the
    // streaks context's queue. Another reply: error 9000 "Invalid response object". A transport
    // failure is passed on as the HTTP layer gives it, a cancellation as such
    // (NUVNetworkService::isCancellation), on the HTTP completion queue. Exactly one call.
    static void requestMonthlyStreaks(const std::vector<std::int64_t>& programIDs, MonthlyStreaksCompletion completion);
    static std::string monthlyStreaksPath(const std::vector<std::int64_t>& programIDs);
};

}  // namespace zova
