#include <gtest/gtest.h>

#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace {

using zova::NUVAchievementController;
using zova::NUVMetricsNetworkService;

class NUVAchievementControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        NUVMetricsNetworkService::awardsReplyHook().reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }
    static void signIn(bool signedIn) {
        std::shared_ptr<zova::NUVLearnerDetails> details;
        if (signedIn) {
            details = std::make_shared<zova::NUVLearnerDetails>();
            details->learnerID = 1001;
        }
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static std::size_t pending() { return NUVAchievementController::sharedController().metricsResponse().size(); }

    platform::TemporaryContainer container_;
};

// A reply handed through the telemetry hook reaches the engine once the launch installed it, and
// is queued there only for a signed-in learner.
TEST_F(NUVAchievementControllerTest, AwardRepliesAreQueuedForASignedInLearnerOnly) {
    const platform::Dictionary reply{{"awardLogs", platform::Array{platform::Dictionary{{"key", "AL_1"}}}}};
    signIn(true);
    std::size_t before = pending();
    NUVMetricsNetworkService::awardsReplyHook()(reply);
    NUVAchievementController::installAwardsReplyHook();

    signIn(false);
    NUVMetricsNetworkService::awardsReplyHook()(reply);
    signIn(true);
    NUVMetricsNetworkService::awardsReplyHook()(reply);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return pending() == before + 1; }, 10));
    auto replies = NUVAchievementController::sharedController().metricsResponse();
    EXPECT_EQ(replies.back(), reply);
    // Nothing else arrives later: the signed-out one was dropped at once.
    NUVAchievementController::sharedController().processMetricsEventsResponse(platform::Dictionary{{"last", true}});
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return pending() == before + 2; }, 10));
    EXPECT_EQ(pending(), before + 2);
}

}  // namespace
