#pragma once
// The achievements engine: where the awards the back end reports (in the replies of the metrics
// upload, the game-score submission and the assessment submission) become the learner's state and
// banners. Replies are taken one at a time, oldest first; each pass marks the awarded content
// completed, asks for the streak refreshes, raises the learner's points and level, stores each
// award in the history and queues its banner (NUVAchievementQueue), removes the awarded content
// from the improve-my-rank lists, marks the earned badges, raises the badge alerts and refreshes
// the badge list after a badge award. What belongs to other features goes through
// NUVAchievementHooks.
//
// Threads: replies come from any thread; the chain runs where its last step completed (the
// background queue, the main thread after a history save, the HTTP or the store's queue after a
// badge refresh) and hops to the background queue between replies. What may wait on the main
// context (the completion marks) runs on the background queue and is not waited for. Banners are
// queued on the main thread. The engine keeps only the pending replies; it lives for the process.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

namespace zova {

class NUVAchievementController {
public:
    static constexpr const char* StreaksFetchedNotification = "StreaksFetchedNotification";
    static constexpr const char* AchievementBadgesEarnedNotification = "AchievementBadgesEarnedNotification";

    static NUVAchievementController& sharedController();
    // Lets the replies handed to NUVMetricsNetworkService::awardsReplyHook reach the engine; the
    // app installs it at launch.
    static void installAwardsReplyHook();

    // Returns at once. Without a signed-in learner the reply is ignored; otherwise it is appended
    // to the pending replies and, on the shared background-priority queue, a chain starts unless
    // one runs.
    void processMetricsEventsResponse(const platform::Dictionary& reply);
    // One award: stored; a badge award's banner is queued (after its image) every time, another
    // award's only for a new record, which also adds its experience points and may award a level.
    void processAchievement(const platform::Dictionary& award);
    // Drops every pending reply (logout); the reply in hand runs to its end.
    void stopMetrcisResponseProcessing();

    // Points reach the learner only through the back end's replies: these accept the calls of the
    // players and the completion checks and count nothing.
    void awardLocalExperiencePointsForAsset(std::int64_t assetID, std::int64_t principalAssetID, std::int64_t points);
    void awardLocalExperiencePointsForCommunication(std::int64_t communicationID, std::int64_t principalAssetID,
                                                    std::int64_t points);
    void awardLocalExperiencePointsForGuidedLearning(std::int64_t collectionID, std::int64_t points);

    // A copy of the pending replies, oldest first.
    std::vector<platform::Dictionary> metricsResponse() const;
    bool metricsResponseProcessingInPrgoress() const;

private:
    NUVAchievementController() = default;

    using Completion = std::function<void()>;
    using Award = platform::Dictionary;
    using Record = NUVAchievementHistoryUserData::Record;

    enum class ResponseOperation { Append = 0, Remove = 1, RemoveAll = 2 };
    void updateResponseData(const platform::Dictionary* reply, ResponseOperation operation);

    void startMetricsResponseProcessing();
    void processAllMetricsResponseCompletion(Completion completion);
    void processReply(const platform::Dictionary& reply, Completion completion);
    void updateLearnerAchievements(const platform::Dictionary* userAchievements, Completion completion);
    void recursiveAchievementUpdate(std::shared_ptr<std::deque<Award>> awards, Completion completion);
    void updateAchievement(Award award, Completion completion);
    void updateBadgesIfFound(const std::vector<Award>& awards, Completion completion);
    void checkForLevelUp(const Award& award);
    void awardLevelUP();
    void fetchImageAndEnqueueBadgeTypeAchievement(const Record& record, bool created);

    mutable std::mutex mutex_;
    bool metricsResponseProcessingInPrgoress_ = false;
    std::deque<platform::Dictionary> metricsResponse_;
};

}  // namespace zova
