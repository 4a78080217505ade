// What a hosted video tells the vendor's analytics: the learner's pseudonymous id in the private
// session setting, and the engagement request that reaches the tracker (the local back end).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/media/hosted/HostedPlaybackConfiguration.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/media/data/NUVHostedVideoTracking.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/MediaRoutes.hpp"

namespace {

using zova::NUVHostedVideoTracking;
using platform::HostedPlaybackConfiguration;

// The id expected for learner 1234 with the bundle written as "PROD": 64 lower-case hexadecimal
// digits. Being a literal, it makes the test fail when the derivation changes, which a value
// computed by the tested code could not do.
constexpr const char* Learner1234InPROD = "c30aa38bd7b8d49a56df75066136b1695492f615f0a8989cc2a19ceadb1fb399";

class HostedVideoTrackingTest : public apitest::ApiTest {
protected:
    // The base class goes first because the routes and the bundle are both made from its
    // backend().
    void SetUp() override {
        ApiTest::SetUp();
        routes = std::make_unique<zovatest::MediaRoutes>(backend());
        bundle = apitest::world().container.path() + "/TrackingBundle";
        zovatest::MediaRoutes::writeBundle(bundle, backend(), backend(), "PROD");
        platform::Bundle::setMainPath(bundle);
        // A marker value, so that a setting left alone can be told from one that was cleared,
        // which reads as null.
        configuration().setValue(platform::Value("before"), HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
    }
    // The playback configuration and the main bundle path outlive the test, so both are put back.
    // The routes were built on the back end and are released before the base class tears down.
    void TearDown() override {
        configuration().setValue(platform::Value(), HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        routes.reset();
        ApiTest::TearDown();
    }
    static HostedPlaybackConfiguration& configuration() { return HostedPlaybackConfiguration::shared(); }
    static platform::Value privateSession() {
        return configuration().valueForKey(HostedPlaybackConfiguration::PrivateSessionAnalyticsKey);
    }

    std::unique_ptr<zovatest::MediaRoutes> routes;
    std::string bundle;
};

TEST_F(HostedVideoTrackingTest, TheUserIDAndThePrivateSessionSetting) {
    // Nobody signed in: no id, the setting as it was.
    EXPECT_FALSE(NUVHostedVideoTracking::makeAnalyticsUserID());
    EXPECT_EQ(privateSession(), platform::Value("before"));

    auto& session = zova::NUVAppSession::sharedSession();
    session.setLearnerDetails(apitest::learner(1234, "token"));
    EXPECT_EQ(NUVHostedVideoTracking::makeAnalyticsUserID(), Learner1234InPROD);
    EXPECT_EQ(privateSession(), platform::Value(platform::Dictionary{{"privateUser", Learner1234InPROD}}));

    // Viewing as someone else clears the setting, and the id still comes back for the tracker.
    auto viewing = std::make_shared<zova::NUVProfileViewAsSelection>();
    viewing->viewAsOn = true;
    viewing->learnerID = 2;
    session.setViewAsSelection(viewing);
    // Without these two checks the rest could pass with view-as mode off, or dereference an empty
    // learner id.
    ASSERT_TRUE(session.isViewAsMode());
    ASSERT_TRUE(session.learnerID());
    auto id = NUVHostedVideoTracking::makeAnalyticsUserID();
    ASSERT_TRUE(id);
    // Compared with the id for whichever learner the session reports, so this line does not itself
    // settle whether that is 1234 or 2.
    EXPECT_EQ(id, zova::NUVPseudonymousID::forLearner(*session.learnerID()));
    EXPECT_TRUE(privateSession().isNull());
}

TEST_F(HostedVideoTrackingTest, TheEngagementRequestReachesTheTrackerWithItsQueryInOrder) {
    struct Case {
        double duration, position;
        const char *durationText, *rangeText;
    };
    // The duration keeps one decimal, also for a whole number: 125.34 gives "125.3" and 3 gives
    // "3.0". The position is rounded, not cut: 39.6 gives "40" and 0.4 gives "0".
    for (const Case& c : {Case{125.34, 39.6, "125.3", "40"}, Case{3, 0.4, "3.0", "0"}}) {
        EXPECT_EQ(NUVHostedVideoTracking::durationText(c.duration), c.durationText);
        EXPECT_EQ(NUVHostedVideoTracking::rangeText(c.position), c.rangeText);
    }
    NUVHostedVideoTracking::sendTrackerRequest("57001", NUVHostedVideoTracking::durationText(125.34),
                                               NUVHostedVideoTracking::rangeText(39.6), Learner1234InPROD);
    // The request arrives some time after the call returns. The ASSERT also keeps front() below
    // from being called on an empty list.
    ASSERT_TRUE(apitest::waitFor([&] { return !routes->trackerQueries().empty(); }));
    // "%2F" is an encoded "/", so host, account and player travel as one query value.
    const std::string player = std::string(zovatest::MediaRoutes::WebPlayerHost) + "%2F" +
                               zovatest::MediaRoutes::Account + "%2F" + zovatest::MediaRoutes::PlayerID + "_default";
    // The whole query is compared as one string, which pins the order and the encoding of its
    // parameters. One position, 40, serves as both ends of the range, "40..40".
    EXPECT_EQ(routes->trackerQueries().front(),
              std::string("domain=videocloud&platform=video-js&account=") + zovatest::MediaRoutes::Account +
                  "&platform_version=7.10.0&player=" + player +
                  "&event=video_engagement&video=57001&video_duration=125.3&user=" + Learner1234InPROD +
                  "&qos.derived_range=40..40&range=40..40");
}

TEST_F(HostedVideoTrackingTest, WithoutATrackerThereIsNoRequest) {
    // Replaces the bundle that SetUp wrote. The arguments below are complete, so the missing URL
    // comes from the bundle alone.
    platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
    EXPECT_FALSE(NUVHostedVideoTracking::trackerURL("57001", "3.0", "1", Learner1234InPROD));
}

}  // namespace
