#pragma once
// The achievements engine: where the awards the back end reports (in the replies of the metrics
// upload and the game-score submission) become the learner's state. So far its intake: each reply
// is queued, oldest first, for the award processing that follows it.

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVAchievementController {
public:
    static NUVAchievementController& sharedController();
    // Lets the replies handed to NUVMetricsNetworkService::awardsReplyHook reach the engine; the
    // app installs it at launch.
    static void installAwardsReplyHook();

    // Returns at once. Without a signed-in learner the reply is ignored; otherwise it is appended
    // to the pending replies on the shared background-priority queue.
    void processMetricsEventsResponse(const platform::Dictionary& reply);

    // Points reach the learner only through the back end's replies: these accept the calls of the
    // completion checks and count nothing.
    void awardLocalExperiencePointsForCommunication(std::int64_t communicationID, std::int64_t principalAssetID,
                                                    std::int64_t points);
    void awardLocalExperiencePointsForGuidedLearning(std::int64_t collectionID, std::int64_t points);

    // A copy of the pending replies, oldest first.
    std::vector<platform::Dictionary> metricsResponse() const;

private:
    NUVAchievementController() = default;

    mutable std::mutex mutex_;
    std::vector<platform::Dictionary> metricsResponse_;
};

}  // namespace zova
