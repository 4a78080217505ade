/*
 * Checks that analytics calls reach the platform's sink only for a signed-in learner who has
 * analytics enabled. A test sets the learner on the shared session, sends through the helper, then
 * reads the recorded calls back in order. The session and the list of calls are shared by the
 * whole process, so the fixture empties both after a test.
 */
#include <gtest/gtest.h>

#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/kit/MarketingAnalyticsHelper.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace analyticshelpertest {

namespace {

using zova::MarketingAnalyticsHelper;
using Kind = platform::MarketingAnalytics::Kind;

class MarketingAnalyticsHelperTest : public ::testing::Test {
protected:
    void SetUp() override { platform::MarketingAnalytics::clearCalls(); }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::MarketingAnalytics::clearCalls();
    }
    static void signIn(bool analytics) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 12;
        details->productAnalyticsEnabled = analytics;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void sendBoth() {
        // The context is passed on unchecked, so with nobody signed in it is the helper that has
        // to hold the calls back.
        auto context = MarketingAnalyticsHelper::baseContextData();
        MarketingAnalyticsHelper::trackState(MarketingAnalyticsHelper::ARBadgesSheetState, context);
        MarketingAnalyticsHelper::trackAction("placeBadge", std::nullopt);
    }

    platform::TemporaryContainer container_;
};

TEST_F(MarketingAnalyticsHelperTest, OnlyALearnerWhoAllowsAnalyticsReachesTheSink) {
    sendBoth();
    signIn(false);
    sendBoth();
    EXPECT_TRUE(platform::MarketingAnalytics::calls().empty()) << "nobody signed in, then analytics off: nothing, nothing kept";

    signIn(true);
    sendBoth();
    auto context = MarketingAnalyticsHelper::baseContextData();
    ASSERT_TRUE(context);
    (*context).set("badgeID", 7);
    MarketingAnalyticsHelper::trackState(MarketingAnalyticsHelper::ARBadgesSheetState, context);
    auto calls = platform::MarketingAnalytics::calls();
    // Two calls from sendBoth and one with the badge entry. Had the four calls sent before consent
    // been queued, there would be seven.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::State);
    EXPECT_EQ(calls[0].name, "ARBadgesSheet");
    // Compared with a context asked for afresh, so the base entries have to stay the same between
    // calls for one learner.
    EXPECT_EQ(calls[0].contextData, MarketingAnalyticsHelper::baseContextData());
    EXPECT_EQ(calls[1].kind, Kind::Action);
    EXPECT_EQ(calls[1].name, "placeBadge");
    EXPECT_FALSE(calls[1].contextData) << "absent context stays absent";
    EXPECT_EQ(calls[2].contextData->find("badgeID")->integerValue(), 7) << "the caller's entries beside the base ones";
}

}  // namespace

}  // namespace analyticshelpertest
