// The leaderboard routes (read and viewed events, the read mark in the store) and the asset
// route (the network alert first, then the certification link, the training shell's sheet or the
// web viewer) over what the back end served.

#include <gtest/gtest.h>

#include "RouterTestSupport.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace routertest::content {
namespace {

using zova::NUVLeaderboard;
using zova::NUVLeaderboardPersistentService;

// Routes leaderboards and assets through the router, checking the events recorded, the effect on
// the store and the kind of screen that opens. Leaderboards need the stored record as an object,
// and opening an active unread one also marks it read. Assets can be looked up by ID; the network
// is checked first, and the asset's fields then choose between an external link, a resource sheet
// and the web viewer. Each fixture stores its data before clearing the events, so the lists
// compared hold only what the route recorded.
constexpr std::int64_t AudienceID = 500;

// Only the ID and the two flags vary, and the texts follow the ID: board 1 is titled "Board 1"
// with part number "LB-1".
platform::Dictionary board(std::int64_t id, bool active, bool viewed) {
    return platform::Dictionary{{"leaderboardID", id}, {"audienceID", AudienceID}, {"displayTitle", "Board " + std::to_string(id)},
                                {"isActive", active},  {"isViewed", viewed},      {"partNumber", "LB-" + std::to_string(id)},
                                {"rank", 1},           {"rankSize", 3},           {"audienceSize", 3}};
}

// Stores three boards that differ in the flags deciding the read mark, and offers helpers to fetch
// them and count the unread ones.
class RouterLeaderboardTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        // Only board 1 is both active and not viewed, so the unread count starts at 1. Board 3 is
        // not viewed either, but being inactive it does not count.
        storeLeaderboards({board(1, true, false), board(2, true, true), board(3, false, false)});
        clearEvents();
    }
    // Turns the service's callback into a return value by waiting until it has run. If no board is
    // found, the record comes back empty, and a wait that runs out fails the test.
    NUVLeaderboard::Record stored(std::int64_t id) {
        NUVLeaderboard::Record found;
        bool done = false;
        NUVLeaderboardPersistentService::getLeaderBoardWithID(id, AudienceID, [&](const NUVLeaderboard::Record& record, const auto&) {
            found = record;
            done = true;
        });
        EXPECT_TRUE(settleUntil([&] { return done; }, 5));
        return found;
    }
    // Fetches the board anew at each call, so that the info carries the read mark as it stands in
    // the store at that moment.
    ActivityEntityInfo boardInfo(const char* type, std::int64_t id) {
        auto info = entity(type, id);
        info.setObject(ActivityEntityInfo::EntityKey, stored(id));
        return info;
    }
    // Being static, it can be called from a lambda without captures, as the wait for the count
    // does.
    static std::int64_t unread() { return NUVLeaderboardPersistentService::getUnreadLeaderBoardCount(); }
};

TEST_F(RouterLeaderboardTest, AnActiveUnreadBoardRecordsReadThenViewedAndIsMarkedRead) {
    ASSERT_EQ(unread(), 1);
    route(boardInfo("leaderboard", 1), false, "Discover", 3);
    // The order matters: read is recorded before viewed.
    EXPECT_EQ(eventNames(2), (std::vector<std::string>{"LeaderboardReadEvent", "LeaderboardViewedEvent"}));
    const platform::Dictionary attributes{{"leaderboardID", 1}, {"audienceID", AudienceID}};
    EXPECT_EQ(attributesOf("LeaderboardReadEvent"), attributes);
    EXPECT_EQ(attributesOf("LeaderboardViewedEvent"), attributes);
    // The mark is written after the route returns, so the count is polled rather than read once.
    EXPECT_TRUE(settleUntil([] { return unread() == 0; }, 5)) << "marked read in the store";
    auto detail = shownStandIn();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->destination(), ContentScreenHooks::LeaderboardDetailClass);
    EXPECT_EQ(detail->fact("showImproveMyRank"), "false");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // Read now: only viewed.
    closeEverything();
    // The info has to be built again here, since the earlier one still carries the record fetched
    // before the mark.
    route(boardInfo("leaderboard", 1));
    EXPECT_EQ(eventNames(1), (std::vector<std::string>{"LeaderboardViewedEvent"}));
}

TEST_F(RouterLeaderboardTest, AViewedOrInactiveBoardRecordsOnlyViewed) {
    // Board 2 has been viewed and board 3 is inactive. Either reason alone is enough to leave out
    // the read event and the mark.
    for (std::int64_t id : {2, 3}) {
        SCOPED_TRACE(id);
        closeEverything();
        route(boardInfo("leaderboard", id));
        EXPECT_EQ(eventNames(1), (std::vector<std::string>{"LeaderboardViewedEvent"}));
        EXPECT_EQ(unread(), 1) << "the unread board stays unread";
    }
}

TEST_F(RouterLeaderboardTest, InAdminModeTheBoardStaysUnread) {
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    // Staging on the shared session is what puts it into admin mode, which the assertion confirms
    // before the route relies on it.
    staging->isStagingOn = true;
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(staging);
    ASSERT_TRUE(zova::NUVAppSession::sharedSession().isInAdminMode());
    route(boardInfo("leaderboard", 1));
    // Gives a late mark the time to appear before the count is taken as unchanged.
    settle();
    EXPECT_EQ(unread(), 1) << "not marked read";
    // The metrics rules keep every tap of an administrator out of the store.
    EXPECT_TRUE(eventNames(0).empty());
    EXPECT_TRUE(shownStandIn());
}

TEST_F(RouterLeaderboardTest, ImproveMyRankShowsItAndBothPresentOrPush) {
    struct Case {
        const char* type;
        bool modal;
        const char* improve;
    };
    // The type is matched without regard to case, and only the "imr" ending turns on the improve
    // flag. Board 2 is already viewed, so the cases leave the read marks alone.
    for (const auto& c : std::vector<Case>{{"leaderboardimr", false, "true"}, {"leaderboardIMR", true, "true"}, {"Leaderboard", true, "false"}}) {
        SCOPED_TRACE(c.type);
        closeEverything();
        route(boardInfo(c.type, 2), c.modal);
        auto detail = shownStandIn();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->fact("showImproveMyRank"), c.improve);
        EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
        EXPECT_EQ(presentedStack() != nullptr, c.modal);
        if (c.modal) {
            EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::Automatic);
        }
    }
    closeEverything();
    // Board 1 is stored, but the ID alone is not enough: without the record as an object the route
    // gives the alert and records nothing.
    route(entity("leaderboard", 1));
    EXPECT_TRUE(unavailableAlertShown());
    EXPECT_TRUE(eventNames(0).empty());
}

// Assets served by the back end, stored through the asset list's import.
constexpr std::int64_t PlainAsset = 9301;
// The assets from here on each depart from the plain one in the fields SetUp gives them, and those
// fields decide the route taken.
constexpr std::int64_t CertificationAsset = 9302;
constexpr std::int64_t FileCertificationAsset = 9303;
constexpr std::int64_t LinklessCertificationAsset = 9304;
constexpr std::int64_t TrainingShellAsset = 9305;
constexpr std::int64_t UnprincipledAsset = 9306;
constexpr const char* CertificationLink = "https://certs.zova.example/c/9302";

// Stores one asset for each path through the asset route and keeps a scripted web engine in place,
// so that the viewer can open without a real one.
class RouterAssetTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        // A null link is allowed and stands for a certification that has nowhere to go.
        auto certification = [](std::int64_t id, platform::Value link) {
            auto fields = asset(id, "Certified");
            fields.set("certificationAsset", true);
            fields.set("certificationURL", std::move(link));
            return fields;
        };
        auto shell = asset(TrainingShellAsset, "Shell resource");
        shell.set("resourceAssetType", "TRAININGSHELL");
        shell.set("isCompleted", true);
        auto unprincipled = asset(UnprincipledAsset, "No principal");
        // The helper's assets have a principal ID, so it is set to null here to test the
        // attribute's absence.
        unprincipled.set("principalAssetID", platform::Value());
        storeAssets({asset(PlainAsset, "Plain Guide"), certification(CertificationAsset, CertificationLink),
                     certification(FileCertificationAsset, "file:///etc/hosts"),
                     certification(LinklessCertificationAsset, platform::Value()), shell, unprincipled});
        clearEvents();
    }
    // Sets the status on the shared manager, so the tests do not depend on the machine's own
    // connection.
    static void setNetwork(bool up) {
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            up ? platform::NetworkReachabilityManager::Status::ReachableViaWiFi
               : platform::NetworkReachabilityManager::Status::NotReachable);
    }
    // As a member it is installed before SetUp runs and stays for the whole test.
    platform::ScriptedWebEngine::Installation engine;
};

TEST_F(RouterAssetTest, WithTheNetworkDownOnlyTheNetworkAlertShowsAlsoForADownloadedAsset) {
    auto downloaded = zova::NUVLearnPersistentService::fetchAssetForAssetID(PlainAsset);
    ASSERT_TRUE(downloaded);
    const auto& main = zova::NUVLearnPersistentService::store().mainObjectContext();
    // The asset is marked as downloaded and saved, to show that a local copy does not get round
    // the network check.
    main->performAndWait([&] {
        downloaded->setIsDownloaded(true);
        ASSERT_TRUE(main->save());
    });
    setNetwork(false);
    // The last ID is not in the store. It still gets the network alert and not the one for missing
    // content, so the check comes before the lookup.
    for (std::int64_t id : {PlainAsset, CertificationAsset, TrainingShellAsset, std::int64_t{424242}}) {
        SCOPED_TRACE(id);
        closeEverything();
        route(entity("asset", id), true, "Search", 1);
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        EXPECT_EQ(alert.title, std::nullopt);
        EXPECT_EQ(alert.message, text("VST.NETWORK.UNAVAILABLE.ALERT.MESSAGE"));
        EXPECT_EQ(alert.actions, (std::vector<std::string>{text("VST.ALERT.OK.TITLE")}));
        EXPECT_TRUE(eventNames(0).empty()) << "no metrics";
        EXPECT_TRUE(openedURLs().empty());
        ASSERT_TRUE(driver->tapAlertAction(text("VST.ALERT.OK.TITLE")));
        // Waits after the OK, so that a route merely postponed by the alert would be caught.
        settle();
        EXPECT_TRUE(nothingShown()) << "the OK only closes";
    }
}

// The events do not depend on the link: a file address or a missing link is recorded like a good
// one, but nothing is opened for it.
TEST_F(RouterAssetTest, ACertificationRecordsBothEventsAndOpensOnlyALinkThePlatformCanOpen) {
    struct Case {
        std::int64_t assetID;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases{
        {CertificationAsset, {CertificationLink}},
        {FileCertificationAsset, {}},
        {LinklessCertificationAsset, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assetID);
        closeEverything();
        route(entity("asset", c.assetID), true, "Discover", 5);
        EXPECT_EQ(eventNames(2), (std::vector<std::string>{"ContentViewedEvent", "ContentTappedEvent"}));
        // The test assets carry a principal ID of their own ID plus 50000, so asset 9302 is
        // expected with 59302.
        EXPECT_EQ(attributesOf("ContentTappedEvent"),
                  (platform::Dictionary{{"eventFromID", 5}, {"eventFrom", "Discover"}, {"assetID", c.assetID},
                                        {"principalAssetID", c.assetID + 50000}}));
        EXPECT_EQ(openedURLs(), c.opened);
        EXPECT_TRUE(nothingShown()) << "never a screen inside the app";
    }
}

// The sheet is presented even when the caller asks for a push, so the navigation below it stays
// unchanged.
TEST_F(RouterAssetTest, ATrainingShellResourceIsAResourceSheetWithTheCloseButtonWhateverTheFlag) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        closeEverything();
        route(entity("ASSET", TrainingShellAsset), modal);
        auto stack = presentedStack();
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->modalPresentationStyle(), Style::FormSheet);
        EXPECT_EQ(stack->preferredContentSize(), zova::modal::scaledSheetSize(zova::Modal::TEResource));
        auto shell = shownStandIn();
        ASSERT_TRUE(shell);
        EXPECT_EQ(shell->destination(), ContentScreenHooks::TrainingShellClass);
        // Comes from the isCompleted field set on the stored asset.
        EXPECT_EQ(shell->fact("completed"), "true");
        auto close = onlyItem(shell->navigationItem()->rightBarButtonItems());
        ASSERT_TRUE(close);
        EXPECT_EQ(close->title(), text("VST.CLOSE.TITLE"));
        // The close button sits on the right alone, unlike the web viewer's done button on the
        // left.
        EXPECT_TRUE(shell->navigationItem()->leftBarButtonItems().empty());
        EXPECT_EQ(eventNames(2), (std::vector<std::string>{"ContentViewedEvent", "ContentTappedEvent"}));
        ASSERT_TRUE(driver->tapBarItem(text("VST.CLOSE.TITLE"))) << driver->lastFailure();
        settle();
        EXPECT_FALSE(navigation->presentedViewController());
    }
}

TEST_F(RouterAssetTest, AnyOtherAssetOpensTheWebViewerPushedOrFullScreenWithTheDoneButton) {
    // Pushed, the viewer gets no button of its own, since the navigation's back button leads out.
    // Presented, it needs the done button checked further down.
    route(entity("asset", PlainAsset), false);
    auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(shown());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(viewer->navigationItem()->leftBarButtonItems().empty());

    closeEverything();
    route(entity("asset", PlainAsset), true);
    auto stack = presentedStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->modalPresentationStyle(), Style::FullScreen);
    viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    auto done = onlyItem(viewer->navigationItem()->leftBarButtonItems());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), text("VST.DONE.TITLE"));
    ASSERT_TRUE(driver->tapBarItem(text("VST.DONE.TITLE"))) << driver->lastFailure();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(RouterAssetTest, TheGivenAssetIsUsedOrTheStoresAndAMissingOneGivesTheAlert) {
    auto given = zova::NUVLearnPersistentService::fetchAssetForAssetID(PlainAsset);
    ASSERT_TRUE(given);
    // The ID 1 is a decoy; the event must carry 9301 from the object.
    auto info = entity("asset", 1);
    info.setObject(ActivityEntityInfo::EntityKey, given);
    route(info);
    EXPECT_EQ(std::dynamic_pointer_cast<zova::WebViewViewController>(shown()) != nullptr, true);
    EXPECT_EQ(eventNames(2).size(), 2u);
    EXPECT_EQ((*attributesOf("ContentTappedEvent"))["assetID"], platform::Value(PlainAsset)) << "the object's, not the ID's";

    closeEverything();
    route(entity("asset", 424242));
    EXPECT_TRUE(unavailableAlertShown());
    EXPECT_TRUE(eventNames(0).empty());
}

// The null principal ID is left out of the attributes rather than recorded as null, and the asset
// opens in the viewer all the same.
TEST_F(RouterAssetTest, AFieldTheAssetLacksStaysOutOfTheTapEvent) {
    route(entity("asset", UnprincipledAsset), false, "Search", 2);
    EXPECT_EQ(eventNames(2).size(), 2u);
    EXPECT_EQ(attributesOf("ContentTappedEvent"),
              (platform::Dictionary{{"eventFromID", 2}, {"eventFrom", "Search"}, {"assetID", UnprincipledAsset}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::WebViewViewController>(shown()));
}

}  // namespace
}  // namespace routertest::content
