// The router's program, event, leaderboard, short-video and profile targets on the real root
// controller, against the demo tenant on the local back end (with the replies of what only the
// back end holds) and the real store: what opens, what the back end is asked, and which alert
// says the content is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "RootTestSupport.hpp"
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/ui/AccountInformationViewController.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "tests/support/backend/DeepLinkTargetRoutes.hpp"

namespace deeplinktargetstest {
namespace {

using platform::NavigationController;
using zova::NUVDeepLinkRouter;
using Routes = zovatest::DeepLinkTargetRoutes;
using Style = platform::ListView::Style;

enum class Outcome { Opened, Alert, AlertWithoutSignOut };

class DeepLinkTargetsTest : public shelltest::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        presenter().forgetLastDescription();
        routes = std::make_unique<Routes>(backend());
    }
    void TearDown() override {
        presenter().forgetLastDescription();
        routes.reset();
        RootTest::TearDown();
    }
    static zova::ActivityDetailPresentationController& presenter() { return NUVDeepLinkRouter::entityPresenter(); }

    void showMainScreen(const platform::DeviceProfile& profile = platform::DeviceProfile::phone()) {
        delegate->applyProfile(profile);
        forgetSession();
        shownRoot()->processLogin(false);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
        ASSERT_TRUE(settleUntilQuiet());
        clearLog();
    }
    std::shared_ptr<NavigationController> topNavigation() {
        auto top = NUVDeepLinkRouter::currentTopViewController();
        return top ? top->navigationController() : nullptr;
    }
    // How many requests of the line ("GET /events/list") the back end had since the last clear.
    int asked(const std::string& line) {
        auto lines = log();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    static std::shared_ptr<zova::ActivityEntityInfoViewController> shownDetail() {
        auto detail = std::dynamic_pointer_cast<zova::ActivityEntityInfoViewController>(presenter().lastDetailViewController());
        return detail && detail->view()->window() ? detail : nullptr;
    }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    std::shared_ptr<platform::AlertDialog> unavailableAlert() {
        auto alert = shownAlert();
        return alert && alert->alertTitle() == text("VST.CONTENT.UNAVAILABLE.ALERT.TITLE") ? alert : nullptr;
    }
    // Waits for the detail or the alert, then tells which came (the detail's description is
    // the presenter's); a case that shows neither fails.
    std::optional<Outcome> outcome() {
        if (!settle([&] { return shownDetail() || unavailableAlert(); })) return std::nullopt;
        if (shownDetail()) return Outcome::Opened;
        return unavailableAlert()->action(text("VST.ALERT.SIGNOUT.TITLE")) ? Outcome::Alert : Outcome::AlertWithoutSignOut;
    }
    // Back to the tab's screen, what was shown and kept gone.
    void reset() {
        settle([] { return false; }, 0.6);  // the presentation's transition ends first
        NUVDeepLinkRouter::dismissAllModals({});
        if (auto navigation = topNavigation()) navigation->popToRootViewController(false);
        settle([] { return false; }, 0.6);
        if (auto navigation = topNavigation()) navigation->popToRootViewController(false);
        presenter().forgetLastDescription();
        clearLog();
    }
    const zova::ActivityEntityDescription& described() {
        static const zova::ActivityEntityDescription none;
        const auto& kept = presenter().lastDescription();
        return kept ? *kept : none;
    }
    // The session's learner with the given programs (none: no list yet).
    static void setLearnerPrograms(std::optional<std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>> programs) {
        auto& session = zova::NUVAppSession::sharedSession();
        auto details = std::make_shared<zova::NUVLearnerDetails>(*session.learnerDetails());
        details->learnerPrograms = std::move(programs);
        session.setLearnerDetails(details);
    }
    static std::shared_ptr<const zova::NUVLearnerProgram> learnerProgram(platform::Value programID, platform::Value storeID) {
        auto program = zova::NUVLearnerProgram::initWithProgramDetails(
            platform::Dictionary{{"ulmarProgramID", programID}, {"storeTrelbyId", storeID}, {"title", "Stored"}});
        return program;
    }
    void storeEvents(const platform::Array& events) {
        routes->eventsList(events);
        bool done = false;
        zova::NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(
            -1, 0, [&](const std::optional<platform::Error>& error) {
                EXPECT_FALSE(error);
                done = true;
            });
        ASSERT_TRUE(settle([&] { return done; }));
        settle([] { return false; }, 0.3);
        clearLog();
    }
    void storeShortVideos(const platform::Array& assets) {
        routes->shortVideoFeed(assets);
        bool done = false;
        zova::NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion(
            [&](const std::optional<platform::Error>& error) {
                EXPECT_FALSE(error);
                done = true;
            });
        ASSERT_TRUE(settle([&] { return done; }));
        settle([] { return false; }, 0.3);
        clearLog();
    }
    static std::int64_t now() { return platform::Clock::shared().now().millisecondsSince1970(); }

    std::unique_ptr<Routes> routes;
};

TEST_F(DeepLinkTargetsTest, AProgramOpensModallyOnAPhoneAndIsFetchedOnceWhenTheLearnerLacksIt) {
    showMainScreen();
    struct Case {
        const char* name;
        std::optional<std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>> stored;
        std::function<void()> listReply;
        std::int64_t programID, storeID;
        Outcome expected;
        int listRequests;
    };
    auto serveProgram = [&] { routes->programList({Routes::program()}); };
    const std::vector<Case> cases{
        // Read as integers, a text ID counts.
        {"stored", std::vector{learnerProgram("12", 301)}, serveProgram, 12, 301, Outcome::Opened, 0},
        // Another store's program is not the one asked, and the list does not hold it either.
        {"stored under another store", std::vector{learnerProgram(12, 302)}, serveProgram, 12, 301, Outcome::Alert, 1},
        {"only the back end has it", std::nullopt, serveProgram, Routes::ProgramID, Routes::ProgramStoreID, Outcome::Opened, 1},
        {"nowhere", std::nullopt, serveProgram, 99, 301, Outcome::Alert, 1},
        {"the list fails", std::nullopt, [&] { routes->programListFails(); }, Routes::ProgramID, Routes::ProgramStoreID,
         Outcome::Alert, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLearnerPrograms(c.stored);
        c.listReply();
        NUVDeepLinkRouter::openProgram(c.programID, c.storeID);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /program/list"), c.listRequests);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, "program");
            EXPECT_EQ(described().entityId, c.programID);
            auto program = std::any_cast<std::shared_ptr<const zova::NUVLearnerProgram>>(described().entity);
            ASSERT_TRUE(program);
            EXPECT_EQ(program, NUVDeepLinkRouter::findLearnerProgram(c.programID, c.storeID));
            EXPECT_TRUE(presenter().lastModal()) << "compact: its own stack";
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, AProgramIsPushedOnARegularTablet) {
    showMainScreen(platform::DeviceProfile::tablet());
    auto navigation = topNavigation();
    ASSERT_TRUE(navigation);
    setLearnerPrograms(std::vector{learnerProgram(12, 301)});
    NUVDeepLinkRouter::openProgram(12, 301);
    ASSERT_EQ(outcome(), Outcome::Opened);
    EXPECT_FALSE(presenter().lastModal());
    EXPECT_EQ(navigation->topViewController(), shownDetail()) << "pushed onto the split view's screen";
    EXPECT_EQ(asked("GET /program/list"), 0);
}

TEST_F(DeepLinkTargetsTest, FindingAProgramReadsBothIDsAsIntegers) {
    showMainScreen();
    struct Case {
        const char* name;
        platform::Value programID, storeID;
        bool found;
    };
    const Case cases[] = {
        {"numbers", 12, 301, true},          {"texts", "12", "301", true},    {"another store", 12, 302, false},
        {"another program", 13, 301, false}, {"not a number", "x12", 301, false}, {"no store", 12, platform::Value(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLearnerPrograms(std::vector{learnerProgram(c.programID, c.storeID)});
        EXPECT_EQ(NUVDeepLinkRouter::findLearnerProgram(12, 301) != nullptr, c.found);
    }
    setLearnerPrograms(std::nullopt);
    EXPECT_FALSE(NUVDeepLinkRouter::findLearnerProgram(12, 301)) << "no list yet";
}

TEST_F(DeepLinkTargetsTest, AnEventOpensFromTheStoreOrAfterTheListElseTheRightAlert) {
    showMainScreen();
    auto linked = Routes::event(now());
    struct Case {
        const char* name;
        bool stored;
        std::function<void()> listReply;
        Outcome expected;
        int listRequests;
    };
    const std::vector<Case> cases{
        {"stored", true, [&] { routes->eventsListFails(); }, Outcome::Opened, 0},
        {"only the back end has it", false, [&] { routes->eventsList({linked}); }, Outcome::Opened, 1},
        {"the list lacks it", false, [&] { routes->eventsList({}); }, Outcome::AlertWithoutSignOut, 1},
        {"the list fails", false, [&] { routes->eventsListFails(); }, Outcome::Alert, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeEvents(c.stored ? platform::Array{linked} : platform::Array{});
        c.listReply();
        NUVDeepLinkRouter::openEvent(Routes::EventID);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /events/list"), c.listRequests);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, "event");
            EXPECT_EQ(described().entityId, Routes::EventID);
            auto event = std::any_cast<std::shared_ptr<zova::NUVTrainingEvent>>(described().entity);
            ASSERT_TRUE(event);
            // Read here, on the main thread: the screens get the main context's record.
            EXPECT_EQ(event->title(), "Linked Launch Day");
            EXPECT_TRUE(presenter().lastModal());
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, ASessionAlwaysAsksForItsEventAndOpensTheSessionOfTheID) {
    showMainScreen();
    auto linked = Routes::event(now());
    storeEvents({linked});
    struct Case {
        const char* name;
        bool detailsFail;
        std::int64_t sessionID;
        std::optional<std::string> workWord;
        Outcome expected;
    };
    const Case cases[] = {
        {"postwork", false, Routes::PostworkSessionID, "postwork", Outcome::Opened},
        {"no work word", false, Routes::PreworkSessionID, std::nullopt, Outcome::Opened},
        {"no such session", false, 4242, "prework", Outcome::AlertWithoutSignOut},
        {"the details fail", true, Routes::PostworkSessionID, "postwork", Outcome::Alert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.detailsFail)
            routes->eventDetailsFail(Routes::EventID);
        else
            routes->eventDetails(linked);
        NUVDeepLinkRouter::openEventSession(Routes::EventID, c.sessionID, c.workWord);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /events/" + std::to_string(Routes::EventID)), 1) << "stored, and asked all the same";
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, "eventSession");
            EXPECT_EQ(described().entityId, c.sessionID);
            EXPECT_EQ(described().eventID, std::optional<std::int64_t>(Routes::EventID));
            EXPECT_EQ(described().sessionPath, c.workWord);
            auto session = std::any_cast<std::shared_ptr<zova::NUVTrainingSession>>(described().entity);
            auto event = std::any_cast<std::shared_ptr<zova::NUVTrainingEvent>>(described().event);
            ASSERT_TRUE(session && event);
            EXPECT_EQ(session->sessionID(), c.sessionID);
            EXPECT_EQ(event->eventID(), Routes::EventID);
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, ALeaderboardIsLookedUpInTheListJustRefreshed) {
    showMainScreen();
    struct Case {
        const char* name;
        std::function<void()> listReply;
        std::string partNumber;
        bool improveMyRank;
        Outcome expected;
    };
    const std::vector<Case> cases{
        {"served", [&] { routes->leaderboards({Routes::leaderboard()}); }, Routes::LeaderboardPartNumber, false, Outcome::Opened},
        {"improve my rank", [&] { routes->leaderboards({Routes::leaderboard()}); }, Routes::LeaderboardPartNumber, true,
         Outcome::Opened},
        // The refresh failed: the board stored by the one before still opens.
        {"the refresh fails", [&] { routes->leaderboardsFail(); }, Routes::LeaderboardPartNumber, false, Outcome::Opened},
        {"not in the list", [&] { routes->leaderboards({Routes::leaderboard()}); }, "LB-NONE", false,
         Outcome::AlertWithoutSignOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.listReply();
        NUVDeepLinkRouter::refreshLeaderboardsAndOpen(c.partNumber, Routes::LeaderboardAudienceID, c.improveMyRank);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /leaderboard/list"), 1) << "refreshed first, once";
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, c.improveMyRank ? "leaderboardIMR" : "leaderboard");
            EXPECT_EQ(described().entityId, learner_) << "the board's learner ID";
            auto board = std::any_cast<zova::NUVLeaderboard::Record>(described().entity);
            ASSERT_TRUE(board);
            EXPECT_EQ(board->partNumber(), std::optional<std::string>(c.partNumber));
            EXPECT_TRUE(presenter().lastModal());
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, AShortVideoByPartNumberMatchesTheStemBeforeTheDashAndNeverFetches) {
    showMainScreen();
    storeShortVideos({Routes::shortVideo()});
    struct Case {
        const char* partNumber;
        Outcome expected;
    };
    const Case cases[] = {
        {"SV-1", Outcome::Opened}, {"SV", Outcome::Opened},   {"SV-7-b", Outcome::Opened},
        {"sv-7", Outcome::Alert},  {"SVX-7", Outcome::Alert}, {"", Outcome::Alert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partNumber);
        NUVDeepLinkRouter::openZovaPlusByPartNumber(c.partNumber);
        EXPECT_EQ(outcome(), c.expected);
        EXPECT_EQ(asked("GET /zovaplus"), 0);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, "ZOVAPLUS");
            EXPECT_EQ(described().entityId, Routes::ShortVideoAssetID);
            auto items = std::any_cast<std::vector<zova::ZovaPlusEntry>>(described().entity);
            ASSERT_EQ(items.size(), 1u);
            ASSERT_TRUE(items[0].zovaPlusAsset && items[0].zovaPlusRating);
            EXPECT_EQ(items[0].zovaPlusAsset->partNumber(), std::optional<std::string>(Routes::ShortVideoPartNumber));
            EXPECT_EQ(presenter().lastEventFrom(), "Discover");
        }
        reset();
    }
    // An item without an asset has no part number: it matches nothing given.
    EXPECT_FALSE(NUVDeepLinkRouter::partNumberPrefixMatches(zova::ZovaPlusEntry{}, "SV-1"));
    EXPECT_FALSE(NUVDeepLinkRouter::partNumberPrefixMatches(zova::ZovaPlusEntry{}, ""));
}

TEST_F(DeepLinkTargetsTest, AShortVideoByAssetIDIsFetchedWithItsRatingsOnceWhenNotStored) {
    showMainScreen();
    struct Case {
        const char* name;
        bool stored;
        std::function<void()> feedReply;
        std::int64_t assetID;
        Outcome expected;
        int feedRequests, ratingsRequests;
    };
    const std::vector<Case> cases{
        {"stored", true, [&] { routes->shortVideoFeedFails(); }, Routes::ShortVideoAssetID, Outcome::Opened, 0, 0},
        {"only the feed has it", false, [&] { routes->shortVideoFeed({Routes::shortVideo()}); }, Routes::ShortVideoAssetID,
         Outcome::Opened, 1, 1},
        {"the feed lacks it", false, [&] { routes->shortVideoFeed({Routes::shortVideo()}); }, 4242, Outcome::Alert, 1, 1},
        {"the feed fails", false, [&] { routes->shortVideoFeedFails(); }, Routes::ShortVideoAssetID, Outcome::Alert, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeShortVideos(c.stored ? platform::Array{Routes::shortVideo()} : platform::Array{});
        c.feedReply();
        NUVDeepLinkRouter::openZovaPlusByAssetID(c.assetID);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /zovaplus"), c.feedRequests);
        EXPECT_EQ(asked("GET /zovaplus/ratings"), c.ratingsRequests);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(described().entityType, "ZOVAPLUS");
            EXPECT_EQ(described().entityId, c.assetID);
            auto items = std::any_cast<std::vector<zova::ZovaPlusEntry>>(described().entity);
            ASSERT_EQ(items.size(), 1u);
            ASSERT_TRUE(items[0].zovaPlusAsset);
            // Read here, on the main thread: the item is the main context's.
            EXPECT_EQ(items[0].zovaPlusAsset->title(), "Linked short video");
            EXPECT_TRUE(items[0].zovaPlusRating) << "with its rating";
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, TheHistoryIsPresentedInAPlainListOfItsOwnStack) {
    showMainScreen();
    auto navigation = topNavigation();
    ASSERT_TRUE(navigation);
    NUVDeepLinkRouter::openExperienceHistory();
    ASSERT_TRUE(settle([&] {
        auto stack = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
        return stack && stack->view()->window();
    }));
    auto stack = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
    auto history = std::dynamic_pointer_cast<zova::NUVProfileAchievementHistoryViewController>(stack->viewControllers().front());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->listView()->style(), Style::Plain);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(DeepLinkTargetsTest, AccountInformationGoesOntoTheProfileJustPresentedOnAPhone) {
    showMainScreen();
    auto top = NUVDeepLinkRouter::currentTopViewController();
    ASSERT_TRUE(top);
    // As the profile switch leaves it.
    auto profile = NavigationController::withRoot(std::make_shared<zova::ProfileViewController>());
    top->present(profile, false);
    settle([] { return false; }, 0.3);
    NUVDeepLinkRouter::openAccountInformation();
    ASSERT_TRUE(settle([&] { return profile->viewControllers().size() == 2; }));
    auto screen = std::dynamic_pointer_cast<zova::AccountInformationViewController>(profile->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listView()->style(), Style::Grouped);
    EXPECT_EQ(top->navigationController()->viewControllers().size(), 1u) << "the tab's stack is left alone";
}

TEST_F(DeepLinkTargetsTest, AccountInformationIsPushedInsetGroupedOnARegularTablet) {
    showMainScreen(platform::DeviceProfile::tablet());
    auto navigation = topNavigation();
    ASSERT_TRUE(navigation);
    NUVDeepLinkRouter::openAccountInformation();
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    auto screen = std::dynamic_pointer_cast<zova::AccountInformationViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listView()->style(), Style::InsetGrouped);
}

}  // namespace
}  // namespace deeplinktargetstest
