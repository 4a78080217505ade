// The bridge tour's content tools on the real web engine, end to end: the local back end serves
// the demo tenant, the app's downloader unpacks asset 2007's package, and a host screen shows its
// page in a bridged web view. The page asks the training mode, raises a custom achievement into
// the metrics store, submits game scores (one taken by the back end, one kept on the device when
// the back end fails) and presents the stored leaderboard through the detail screen's hook; it
// reads the shared content location and shows its own team's board.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/learn/data/NUVAssetScore.hpp"
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/Zova/web/ui/RealEngineTestSupport.hpp"
#include "tests/support/backend/GameScoreRoutes.hpp"
#include "tests/support/WebEngineChild.hpp"

extern char** environ;

namespace {

constexpr std::int64_t ContentToolsAsset = realenginetest::TourAsset;
constexpr std::int64_t ContentToolsLearner = realenginetest::TourLearner;

class ContentToolsEndToEndTest : public realenginetest::RealEngineTest {
protected:
    void TearDown() override {
        platform::Animation::setEndsImmediately(false);
        zova::NUVWebContentScreens::leaderboardDetailHook().reset();
        zova::NUVWebContentScreens::pageLeaderboardDetailHook().reset();
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        RealEngineTest::TearDown();
    }
    bool registerMoreEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerLeaderboardEntities(builder);
    }
    void shareStore(zova::NUVPersistentStore* shared) override { zova::NUVLeaderboardPersistentService::setStore(shared); }
    void prepareScreens() override {
        // The shell's detail screen of a stored leaderboard: here a plain screen titled by it.
        zova::NUVWebContentScreens::leaderboardDetailHook().install(
            [this](const std::shared_ptr<zova::NUVLeaderboard>& leaderboard) {
                auto screen = std::make_shared<platform::ViewController>();
                screen->setTitle(leaderboard ? leaderboard->title().value_or("") : "");
                detailScreen = screen;
                return std::static_pointer_cast<platform::ViewController>(screen);
            });

        // Nobody watches the screens move: each animation ends at once, as in the demo.
        platform::Animation::setEndsImmediately(true);
    }

    // The demo tenant's assets and leaderboards, stored for the learner as their fetches store them.
    void storeDemoData() {
        storeDemoAssets();
        if (HasFatalFailure()) return;
        bool fetched = false;
        zova::NUVLeaderboardNetworkService::fetchLeaderboards([&](const std::optional<std::vector<platform::Error>>& errors) {
            EXPECT_TRUE(!errors || errors->empty());
            fetched = true;
        });
        ASSERT_TRUE(waitFor([&] { return fetched; }));
        ASSERT_GE(zova::NUVLeaderboardPersistentService::getLeaderBoardCount(), 1);
    }

    void downloadTour() { downloadPackage("js/tools.js"); }
    // The host showing the tour's index page, as the asset's own.
    void showHost() {
        loadInHost(platform::URL::fileURL(package + "/index.html"), ContentToolsAsset);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitFor([&] { return text("document.body && document.body.dataset.toolsReady") == "1"; }))
            << "the tour did not load";
    }

    // The learner's kept game results, read on the store's main context.
    zova::NUVAssetScore::Records keptResults() {
        std::optional<zova::NUVAssetScore::Records> found;
        bool done = false;
        zova::NUVAssetScorePersistentService::scoresForLearnerID(ContentToolsLearner, [&](const auto& records) {
            found = records;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return found.value_or(zova::NUVAssetScore::Records{});
    }
    std::vector<platform::Dictionary> gameScoreBodies() {
        std::vector<platform::Dictionary> bodies;
        for (const auto& request : requestsTo(zovatest::GameScoreRoutes::Path))
            if (auto body = platform::JSON::parse(request.body); body && body->dictionary()) bodies.push_back(*body->dictionary());
        return bodies;
    }

    std::weak_ptr<platform::ViewController> detailScreen;
};

TEST_F(ContentToolsEndToEndTest, DISABLED_TheToursContentToolsGoThroughTheBridge) {
    storeDemoData();
    downloadTour();
    showHost();
    // The package carries the guide its file link names.
    EXPECT_TRUE(std::filesystem::exists(package + "/docs/guide.pdf"));

    // The training mode, as it is at the moment of each question.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    ASSERT_TRUE(evaluate("tools.askModes(); true"));
    EXPECT_TRUE(shows("document.getElementById('mode-training').textContent", "on")) << log();
    EXPECT_EQ(text("tools.received.modes.training"), "true");
    zova::NUVAppSession::sharedSession().setTrainingMode(false);
    ASSERT_TRUE(evaluate("tools.askModes(); true"));
    EXPECT_TRUE(shows("document.getElementById('mode-training').textContent", "off")) << log();
    EXPECT_TRUE(shows("document.getElementById('mode-network').textContent", "on")) << log();

    // A custom achievement whose title holds an apostrophe: event 6 in the metrics store, the
    // page's callback gets the title as it was sent.
    const std::string title = "Closer's \"best\" week";
    ASSERT_TRUE(evaluate("tools.awardMe(\"Closer's \\\"best\\\" week\"); true"));
    EXPECT_TRUE(shows("document.body.dataset.achievementIntact || ''", "yes")) << log();
    EXPECT_EQ(text("tools.received.achievement"), title);
    EXPECT_TRUE(waitFor([&] {
        for (const auto& event : storedeventstest::storedEventsIn(events))
            if (event.name == "CustomEvent" && event.attributes["title"].textValue() == title &&
                event.attributes["assetID"].integerValue() == ContentToolsAsset &&
                event.attributes["experiencePoints"].integerValue() == 25 &&
                event.attributes["customEventType"].textValue() == "customAchievement")
                return true;
        return false;
    })) << "no custom achievement stored";

    // A game score the back end takes: it arrives with the asset and nothing is kept.
    ASSERT_TRUE(evaluate("tools.submitScore(40); true"));
    ASSERT_TRUE(waitFor([&] { return gameScoreBodies().size() == 1; })) << log();
    auto taken = gameScoreBodies()[0];
    EXPECT_EQ(taken["rawScore"].numberValue(), 40.0);
    EXPECT_EQ(taken["assetID"].integerValue(), ContentToolsAsset);
    EXPECT_TRUE(keptResults().empty());

    // With the back end failing the next score is kept on the device for a later upload.
    zovatest::GameScoreRoutes(backend()).reply(zova::backend::BackendReply::json("{\"errorCode\":\"DOWN\"}", 500));
    ASSERT_TRUE(evaluate("tools.submitScore(70); true"));
    ASSERT_TRUE(waitFor([&] { return gameScoreBodies().size() == 2; })) << log();
    zova::NUVAssetScore::Records kept;
    EXPECT_TRUE(waitFor([&] { return !(kept = keptResults()).empty(); })) << "the failed score was not kept";
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->score(), 70.0);
    EXPECT_EQ(kept[0]->assetID(), ContentToolsAsset);
    EXPECT_EQ(kept[0]->learnerID(), ContentToolsLearner);

    // The stored leaderboard: its detail screen comes over the host in a stack of its own while
    // the page hears of it.
    ASSERT_TRUE(evaluate("tools.showLeaderboard(); true"));
    EXPECT_TRUE(shows("document.body.dataset.leaderboardShown || ''", "yes")) << log();
    ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; })) << log();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_FALSE(presented->viewControllers().empty());
    EXPECT_EQ(presented->viewControllers().front(), detailScreen.lock());
    EXPECT_EQ(presented->viewControllers().front()->title(), "Monthly points");
    EXPECT_TRUE(waitFor([&] {
        for (const auto& event : storedeventstest::storedEventsIn(events))
            if (event.name == "LeaderboardViewedEvent") return true;
        return false;
    })) << "no leaderboard view stored";

    // Nothing was refused, and the page that made the calls is still the one shown.
    EXPECT_TRUE(policy->refused.empty()) << policy->refused.front();
    EXPECT_EQ(text("document.body.dataset.toolsReady"), "1");
}

TEST_F(ContentToolsEndToEndTest, DISABLED_TheSharedFolderAndTheTeamBoardComeFromThePanel) {
    std::optional<zova::NUVWebContentScreens::PageLeaderboard> board;
    zova::NUVWebContentScreens::pageLeaderboardDetailHook().install(
        [&board](const zova::NUVWebContentScreens::PageLeaderboard& leaderboard) {
            board = leaderboard;
            return std::make_shared<platform::ViewController>();
        });
    storeDemoData();
    downloadTour();
    showHost();

    // The shared content location, quoted for its slot, arrives as the app has it.
    ASSERT_TRUE(evaluate("document.getElementById('ask-shared-folder').click(); true"));
    const auto folder = zova::NUVPersistentService::sharedContentFolderPath();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(shows("document.getElementById('shared-folder').textContent", *folder)) << log();

    // "Our team": five rows, three shown, the learner lowest and below them under the app's name
    // for the learner's own row, in a scratch context.
    ASSERT_TRUE(evaluate("document.getElementById('show-team').click(); true"));
    ASSERT_TRUE(waitFor([&] { return board.has_value() && navigation->presentedViewController() != nullptr; })) << log();
    EXPECT_EQ(board->title, "Our team");
    EXPECT_EQ(board->topSize, 3);
    EXPECT_FALSE(board->isInList);
    ASSERT_TRUE(board->myRank);
    std::vector<std::pair<std::string, std::int64_t>> shown;
    for (const auto& peer : board->peers) shown.emplace_back(peer->name().value_or(""), peer->rank().value_or(0));
    const std::string me =
        zova::NUVLocalization::sharedLocalizer().localizedValueForKey(zova::NUVLeaderboardRequestHandler::MeTitleKey);
    ASSERT_EQ(shown.size(), 4u) << log();
    EXPECT_EQ(shown[0], (std::pair<std::string, std::int64_t>{"Ana", 1}));
    EXPECT_EQ(shown[1].second, 2);
    EXPECT_EQ(shown[2].second, 2);
    EXPECT_EQ(shown[3], (std::pair<std::string, std::int64_t>{me, 5}));
    EXPECT_EQ(board->peers.back(), board->myRank);
    // The peers live unsaved in the scratch context; the store holds none of them.
    ASSERT_TRUE(board->context);
    for (const auto& peer : board->peers) EXPECT_EQ(peer->managedObjectContext(), board->context);
    EXPECT_TRUE(board->context->hasChanges());
    auto& main = store->mainObjectContext();
    std::size_t stored = 1;
    main->performAndWait([&] {
        stored = main->fetch<zova::NUVLeaderboardPeer>(platform::Fetch<zova::NUVLeaderboardPeer>())
                     .value_or(std::vector<std::shared_ptr<zova::NUVLeaderboardPeer>>{})
                     .size();
    });
    EXPECT_EQ(stored, 0u);
    EXPECT_TRUE(policy->refused.empty()) << policy->refused.front();
}

// The cases above in a child process with a private X server of its own.
TEST(ContentToolsEndToEndLauncherTest, RunsTheContentToolsUnderADisplay) {
    const auto ending = zovatest::runUnderDisplay("ContentToolsEndToEndTest.DISABLED_*");
    ASSERT_TRUE(ending.started);
    ASSERT_EQ(ending.signal, 0) << "the content tools' process ended by a signal";
    EXPECT_EQ(ending.exitCode, 0) << "the content tools failed on the real engine (their output is above)";
}

}  // namespace
