/*
 * Sends badge awards through the engine with the alerts data source's own hook in place of the
 * recording one from EngineTest. The badge definitions are stored first, because the alert takes
 * its title and description from them. One reply with a known and an unknown badge then goes in,
 * and the alerts, the earned list, the count notification and the POST are checked.
 */
#include <gtest/gtest.h>

#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"
#include "tests/Zova/achievements/data/EngineTestSupport.hpp"

namespace enginetest {

namespace {

using zova::AlertsDataSource;
using zova::backend::BackendReply;

class NUVAchievementBadgeAlertsTest : public EngineTest {
protected:
    void TearDown() override {
        // Taken out before the base teardown waits for the engine, so work that finishes there no
        // longer reaches the shared alerts.
        NUVAchievementHooks::badgeAlertsHook().reset();
        EngineTest::TearDown();
    }
};

// The alerts' side of a badge award: the earned-badge list takes the award's info (sent to the
// server once), a badge-earned alert carries the definition's texts, and the count is announced.
TEST_F(NUVAchievementBadgeAlertsTest, ABadgeAwardBecomesAnEarnedBadgeAndAnAlertWithTheDefinitionsTexts) {
    auto lists = platform::JSON::parse(*platform::readFile(zovatest::sourcePath("tests/Zova/achievements/data/data/badges.json")));
    std::atomic<bool> stored{false};  // set on the achievement context's queue
    Service::updateAchievementsBadges(*(*lists)["badges"].array(), *(*lists)["learnerBadges"].array(),
                                      [&](auto&) { stored = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return stored.load(); }));
    settle();
    routes_.badges(BackendReply::json(json((*lists)["badges"])));
    routes_.learnerBadges(BackendReply::json(R"({"badges": []})"));
    backend().setReply("POST", path(std::string("/") + zova::NUVAlertsNetworkService::AdhocAlertsStatePath), BackendReply::json("{}"));
    // Has to follow SetUp, which installs the recording hook. From here on the badge infos go to
    // the alerts and not to events().
    AlertsDataSource::installBadgeAlertsHook();
    auto alerts = AlertsDataSource::shared();
    // The data source is shared and may already hold alerts, so the checks compare with this
    // number instead of zero.
    std::size_t before = alerts->recentBadgeAlerts().size();
    // Observing starts before the reply is processed, so the first announcement cannot be missed.
    Counter counted(AlertsDataSource::AlertCountUpdatedNotification);

    auto award = object(R"({"key": "AL_GOLD", "awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 7, "timestamp": 1765000900000})");
    auto unknown = object(R"({"key": "AL_UNKNOWN", "awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 4242})");
    process(reply({award, unknown}));
    // Two awards in one reply are announced once, not once each.
    ASSERT_TRUE(apitest::waitFor([&] { return counted.posts == 1; }));

    auto made = alerts->recentBadgeAlerts();
    ASSERT_EQ(made.size(), before + 1) << "no alert for a badge without a definition";
    EXPECT_EQ(made.back(), platform::Value(object(R"({"alertType": "BADGE_EARNED", "badgeId": 7, "title": "Gold",
        "description": "Reach gold", "timestamp": 1765000900000, "key": "AL_GOLD"})")));
    auto earned = alerts->earnedBadgesList();
    // "addedTimestamp" has the same value as the award's own time. The definition's texts belong
    // to the alert and are absent here.
    auto info = platform::Value(object(R"({"badgeId": 7, "timestamp": 1765000900000, "addedTimestamp": 1765000900000, "key": "AL_GOLD"})"));
    // Counts this one entry, since the list may hold other badges too.
    EXPECT_EQ(std::count(earned.begin(), earned.end(), info), 1);
    ASSERT_TRUE(apitest::waitFor([&] { return !requestsTo(path(std::string("/") + zova::NUVAlertsNetworkService::AdhocAlertsStatePath)).empty(); }));

    // The same infos again add nothing to the list; an empty list makes no alert but is announced.
    alerts->updateRecentlyEanedBadgeAlertsWithBadgesInfo({info});
    EXPECT_EQ(alerts->earnedBadgesList(), earned);
    // An award of points carries no badge, yet the count is announced a second time while the
    // number of alerts stays the same.
    process(reply({points("AL_PLAIN")}));
    ASSERT_TRUE(apitest::waitFor([&] { return counted.posts == 2; }));
    EXPECT_EQ(alerts->recentBadgeAlerts().size(), before + 1);
}

}  // namespace

}  // namespace enginetest
