/*
 * Checks when the marketing analytics SDK is started for a learner, and in which order its calls
 * arrive. Each case chooses an environment, puts learner details on the shared session, asks the
 * session to start analytics, and compares the recorded calls with the expected ones. The hook and
 * the call record are static state, so the fixture clears the record on both sides of a test and
 * removes the hook afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../foundation/FoundationTestSupport.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/NUVProductAnalytics.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace {

using platform::MarketingAnalytics;
using Kind = MarketingAnalytics::Kind;
using Extension = MarketingAnalytics::Extension;

class NUVProductAnalyticsTest : public zovatest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        MarketingAnalytics::clearCalls();
        // TearDown resets the hook, so it has to be installed again for each test before the
        // session is asked to start analytics.
        zova::NUVProductAnalytics::installSessionHook();
    }
    void TearDown() override {
        zova::NUVAppSession::productAnalyticsHook().reset();
        MarketingAnalytics::clearCalls();
        FoundationTest::TearDown();
    }
    // The argument has three states: none stores null details, as if nobody were signed in, while
    // false and true store a learner whose analytics flag has that value.
    static void signIn(std::optional<bool> analytics) {
        std::shared_ptr<zova::NUVLearnerDetails> details;
        if (analytics) {
            details = std::make_shared<zova::NUVLearnerDetails>();
            details->learnerID = 31;
            details->countryCode = "DE";
            details->productAnalyticsEnabled = *analytics;
        }
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
};

TEST_F(NUVProductAnalyticsTest, TheSDKStartsOnlyForALearnerWhoAllowsIt) {
    struct Case {
        const char* name;
        std::optional<bool> analytics;  // none: nobody signed in
        bool bundledEnvironment;        // else an environment without an identifier
        std::vector<Kind> calls;
        const char* appID;
    };
    // The full sequence. Without an identifier it stops after the first two calls.
    const std::vector<Kind> started{Kind::LogLevel, Kind::RegisterExtensions, Kind::Configure, Kind::LifecycleStart};
    const Case cases[] = {
        {"nobody signed in", std::nullopt, true, {}, nullptr},
        {"analytics not allowed", false, true, {}, nullptr},
        {"allowed: the local environment's identifier", true, true, started, "local-analytics"},
        {"allowed, but no identifier: registered and left unconfigured", true, false,
         {Kind::LogLevel, Kind::RegisterExtensions}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one test body, so calls left from the previous case would otherwise be
        // counted in this one.
        MarketingAnalytics::clearCalls();
        if (c.bundledEnvironment)
            useBundledResources();
        else
            writeEnvironments("QA", {{"QA", platform::Dictionary{{"host", "api.qa.test"}}}});
        signIn(c.analytics);

        zova::NUVAppSession::sharedSession().startProductAnalyticsIfPossible();

        auto calls = MarketingAnalytics::calls();
        std::vector<Kind> kinds;
        for (const auto& call : calls) kinds.push_back(call.kind);
        // This must stop the test on a mismatch, because the checks below index into calls and
        // rely on its length.
        ASSERT_EQ(kinds, c.calls);
        if (kinds.empty()) continue;
        EXPECT_EQ(calls[0].logLevel, 2);
        EXPECT_EQ(calls[1].extensions, (std::vector<Extension>{Extension::Analytics, Extension::UserProfile, Extension::Signal,
                                                               Extension::Lifecycle, Extension::Identity}));
        // A case without an app ID has recorded just two calls, so indexes 2 and 3 do not exist
        // for it.
        if (!c.appID) continue;
        EXPECT_EQ(calls[2].name, c.appID);
        ASSERT_TRUE(calls[3].contextData);
        EXPECT_EQ(*calls[3].contextData, zova::NUVCommon::analyiticsMetaData());
        EXPECT_EQ((*calls[3].contextData)["country_code"], platform::Value("DE"));
    }
}

}  // namespace
