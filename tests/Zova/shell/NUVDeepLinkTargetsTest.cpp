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
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "Zova/achievements/ui/NUVProfileAchievementHistoryViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/ui/AccountInformationViewController.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "tests/support/backend/DeepLinkTargetRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"
#include "tests/support/EventScreenHooks.hpp"

namespace deeplinktargetstest {
namespace {

using platform::NavigationController;
using zova::NUVDeepLinkRouter;
using Routes = zovatest::DeepLinkTargetRoutes;
using Style = platform::ListView::Style;
using zova::ContentScreenHooks;
using zova::ContentStandInViewController;

// How a link ended on screen. The two alerts have the same title and differ in whether a sign-out
// action is offered. For events, a failed request gives Alert, and an answer that lacks the item
// gives AlertWithoutSignOut. Programs and short videos give Alert in both cases.
enum class Outcome { Opened, Alert, AlertWithoutSignOut };

// Common ground for following links on the real root controller. A test calls showMainScreen()
// first, then fills the store, then sets the reply the link itself shall meet, follows the link
// and reads outcome(). The filling helpers clear the request log when done, so asked() counts what
// the link caused. Between cases reset() closes what was opened.
class DeepLinkTargetsTest : public shelltest::RootTest {
protected:
    void SetUp() override {
        // The base goes first: the routes are built over backend() right after it.
        RootTest::SetUp();
        routes = std::make_unique<Routes>(backend());
        // What a link gathers for a program or an event shows in the screens' stand-ins.
        ContentScreenHooks::programDashboardHook().reset();
        zovatest::resetEventScreenHooks();
    }
    // Undoes SetUp() in reverse: the routes go before the base and its back end are taken down.
    // The program hooks are put back so that later tests in the same process meet the app's own
    // dashboard again.
    void TearDown() override {
        routes.reset();
        zova::installProgramScreenHooks();
        RootTest::TearDown();
    }

    // Logs in and waits for the main screen. The profile is applied before the login, so the
    // screens come up in the phone or tablet layout asked for. An ASSERT in here leaves this
    // helper and not the test that called it.
    void showMainScreen(const platform::DeviceProfile& profile = platform::DeviceProfile::phone()) {
        delegate->applyProfile(profile);
        forgetSession();
        shownRoot()->processLogin(false);
        ASSERT_TRUE(settle([&] { return mainScreenShown(); })) << presentedClass();
        // The main screen's own loading has to end before the log is cleared, or its late requests
        // would be counted as the link's.
        ASSERT_TRUE(settleUntilQuiet());
        clearLog();
    }
    // Null when there is no top controller or it stands in no stack, so callers check it or wait
    // for it.
    std::shared_ptr<NavigationController> topNavigation() {
        auto top = NUVDeepLinkRouter::currentTopViewController();
        return top ? top->navigationController() : nullptr;
    }
    // How many requests of the line ("GET /events/list") the back end had since the last clear.
    int asked(const std::string& line) {
        // Compares whole lines, which keeps "GET /zovaplus" from also counting "GET
        // /zovaplus/ratings".
        auto lines = log();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    // What the entity detail router opened and shows now (each a stand-in until its feature
    // installs its screen), or none.
    std::shared_ptr<ContentStandInViewController> shownDetail() {
        auto detail = std::dynamic_pointer_cast<ContentStandInViewController>(zova::NUVAppDelegate::topViewController(root()));
        // Being on top is not enough: the view has to be loaded and in a window, so a detail still
        // about to appear counts as not shown. Asking isViewLoaded() first means view() is reached
        // for a loaded view alone.
        return detail && detail->isViewLoaded() && detail->view()->window() ? detail : nullptr;
    }
    // The short-video pager the app's wiring makes, once it shows.
    std::shared_ptr<zova::ZOVAPlusScrollPageViewController> shownPager() {
        auto top = zova::NUVAppDelegate::topViewController(root());
        // The top controller may be the navigation stack itself, and the pager is then the screen
        // inside it.
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(top)) top = stack->topViewController();
        auto pager = std::dynamic_pointer_cast<zova::ZOVAPlusScrollPageViewController>(top);
        return pager && pager->isViewLoaded() && pager->view()->window() ? pager : nullptr;
    }
    // The pager's entries as "count: IDs".
    static std::string pagerEntries(const zova::ZOVAPlusScrollPageViewController& pager) {
        // The list is optional, and an unset one counts as empty, giving "0:". An entry without an
        // asset prints "?" and an asset without an ID prints 0, so entries 55 and one lacking its
        // asset read "2: 55 ?".
        const auto& entries = pager.zovaPlusAssetsAndRatings();
        std::string text = std::to_string(entries ? entries->size() : 0) + ":";
        for (const auto& entry : entries.value_or(std::vector<zova::ZovaPlusEntry>{}))
            text += " " + (entry.zovaPlusAsset ? std::to_string(entry.zovaPlusAsset->assetID().value_or(0)) : std::string("?"));
        return text;
    }
    // Whether the detail shows in a stack presented for it.
    bool shownModally() {
        auto detail = shownDetail();
        auto stack = detail ? detail->navigationController() : nullptr;
        // Tells a stack presented for the detail from one the detail was merely pushed onto. No
        // detail, or a detail outside any stack, gives false.
        return stack && stack->presentingViewController();
    }
    // Expected texts are looked up by key as the app's are, so the tests do not depend on the
    // wording or language.
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    std::shared_ptr<platform::AlertDialog> unavailableAlert() {
        auto alert = shownAlert();
        // Matching the title keeps any other alert from passing as the missing-content one;
        // outcome() then goes on waiting.
        return alert && alert->alertTitle() == text("VST.CONTENT.UNAVAILABLE.ALERT.TITLE") ? alert : nullptr;
    }
    // Waits for the detail or the alert, then tells which came; a case that shows neither fails.
    std::optional<Outcome> outcome() {
        // Running out of time gives an empty optional, which equals none of the outcomes, so the
        // caller's EXPECT_EQ fails without a separate check.
        if (!settle([&] { return shownDetail() || shownPager() || unavailableAlert(); })) return std::nullopt;
        if (shownDetail() || shownPager()) return Outcome::Opened;
        // The action is looked up by its title; finding none is what makes the alert the one
        // without sign-out.
        return unavailableAlert()->action(text("VST.ALERT.SIGNOUT.TITLE")) ? Outcome::Alert : Outcome::AlertWithoutSignOut;
    }
    // Back to the tab's screen, what was shown and kept gone.
    void reset() {
        // The condition never holds, so this settle() simply runs for its full time. The same
        // idiom is used below wherever something has to finish that offers no state to wait for.
        settle([] { return false; }, 0.6);  // the presentation's transition ends first
        NUVDeepLinkRouter::dismissAllModals({});
        if (auto navigation = topNavigation()) navigation->popToRootViewController(false);
        settle([] { return false; }, 0.6);
        // The stack is looked up anew, since before the wait topNavigation() may still have found
        // a modal's stack and not the tab's. Without a clean tab stack the next case could take
        // the old screen for its own.
        if (auto navigation = topNavigation()) navigation->popToRootViewController(false);
        // Last, so that requests made while closing do not count for the next case.
        clearLog();
    }
    // The program fixture's list (program 10 of store 7 with its levels and tasks), stored.
    void storeProgramList() {
        // The reply has to be set before the fetch. The list goes through the app's own service,
        // so the store is filled the way the app fills it.
        servePrograms();
        bool done = false;
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { done = true; });
        // The completion writes to a local by reference, so the helper waits for it here before
        // that local goes out of scope.
        ASSERT_TRUE(settle([&] { return done; }));
        clearLog();
    }
    // Apart from storeProgramList() so that a case can make the back end answer with the list
    // without storing it beforehand.
    void servePrograms() { zovatest::ProgramRoutes(backend()).listJSON(zovatest::ProgramRoutes::fixture("program-list.json")); }
    // The session's learner with the given programs (none: no list yet).
    static void setLearnerPrograms(std::optional<std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>> programs) {
        auto& session = zova::NUVAppSession::sharedSession();
        // Copies the current details, changes the one field and sets the copy, so the rest of the
        // learner stays as logged in. It dereferences the session's learner, so showMainScreen()
        // must have run.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*session.learnerDetails());
        // An empty optional means the list is not known yet, which is different from a known list
        // with no programs in it.
        details->learnerPrograms = std::move(programs);
        session.setLearnerDetails(details);
    }
    // Takes raw values instead of integers so that a case can pass a number, a text or nothing for
    // each ID. The fixed title "Stored" differs from the name the dashboard is expected to show,
    // which proves that the name comes from the stored program and not from this record.
    static std::shared_ptr<const zova::NUVLearnerProgram> learnerProgram(platform::Value programID, platform::Value storeID) {
        auto program = zova::NUVLearnerProgram::initWithProgramDetails(
            platform::Dictionary{{"ulmarProgramID", programID}, {"storeTrelbyId", storeID}, {"title", "Stored"}});
        return program;
    }
    // Fills the store by a real list fetch. An empty array is meaningful: it is how a case
    // following a "stored" one gets a store without the event. The list route stays set to these
    // events afterwards, so a case sets its own reply after this call.
    void storeEvents(const platform::Array& events) {
        routes->eventsList(events);
        bool done = false;
        zova::NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(
            -1, 0, [&](const std::optional<platform::Error>& error) {
                EXPECT_FALSE(error);
                done = true;
            });
        ASSERT_TRUE(settle([&] { return done; }));
        // The completion may come before all follow-up work is over; the short wait lets that end
        // before the log is cleared.
        settle([] { return false; }, 0.3);
        clearLog();
    }
    // The short-video counterpart of storeEvents(): it too leaves the feed route answering with
    // the given assets, and an empty array stands for nothing stored.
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
    // Read from the platform's clock, so the events built from it are dated relative to the time
    // the app itself sees.
    static std::int64_t now() { return platform::Clock::shared().now().millisecondsSince1970(); }

    // A pointer because the routes need the back end, which is ready after the base's SetUp() and
    // not when the fixture is constructed.
    std::unique_ptr<Routes> routes;
};

// Two sources matter here: the learner's own program list decides whether a fetch is needed, and
// the stored program supplies the dashboard's details. Program 10 of store 7 with no learner list
// costs one request and opens; with the learner having it, none is made.
TEST_F(DeepLinkTargetsTest, AProgramOpensModallyOnAPhoneAndIsFetchedOnceWhenTheLearnerLacksIt) {
    showMainScreen();
    // The dashboard shows the stored program's details: program 10 of store 7 is in the store.
    storeProgramList();
    struct Case {
        const char* name;
        std::optional<std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>> stored;
        // A function and not a ready reply, because it has to run in its own row, just before the
        // link is followed.
        std::function<void()> listReply;
        std::int64_t programID, storeID;
        Outcome expected;
        int listRequests;
    };
    auto serveProgram = [&] { servePrograms(); };
    const std::vector<Case> cases{
        // Read as integers, a text ID counts.
        {"stored", std::vector{learnerProgram("10", 7)}, serveProgram, 10, 7, Outcome::Opened, 0},
        // Another store's program is not the one asked, and the list does not hold it either.
        {"stored under another store", std::vector{learnerProgram(12, 8)}, serveProgram, 12, 7, Outcome::Alert, 1},
        {"only the back end has it", std::nullopt, serveProgram, 10, 7, Outcome::Opened, 1},
        {"nowhere", std::nullopt, serveProgram, 99, 7, Outcome::Alert, 1},
        {"the list fails", std::nullopt, [&] { routes->programListFails(); }, 10, 7, Outcome::Alert, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLearnerPrograms(c.stored);
        c.listReply();
        NUVDeepLinkRouter::openProgram(c.programID, c.storeID);
        EXPECT_EQ(outcome(), c.expected);
        // Counting waits until the traffic has died down, so that a second, late request would be
        // noticed.
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /program/list"), c.listRequests);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(shownDetail()->destination(), ContentScreenHooks::ProgramDashboardClass);
            EXPECT_EQ(shownDetail()->fact("program"), "Monthly Store Compliance (ID 10)");
            EXPECT_TRUE(shownModally()) << "compact: its own stack";
        }
        reset();
    }
}

// The tablet counterpart: the same target goes onto the stack already shown instead of into one of
// its own.
TEST_F(DeepLinkTargetsTest, AProgramIsPushedOnARegularTablet) {
    showMainScreen(platform::DeviceProfile::tablet());
    storeProgramList();
    // The stored list's notification may have the split view rebuild its screens first.
    ASSERT_TRUE(settle([&] { return topNavigation() != nullptr; }, 5));
    // Kept from before the link, so the checks below prove that this very stack received the
    // dashboard. Its size going from 1 to 2 is the root plus the pushed screen.
    auto navigation = topNavigation();
    setLearnerPrograms(std::vector{learnerProgram(10, 7)});
    NUVDeepLinkRouter::openProgram(10, 7);
    // Pushed onto the split view's screen.
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }, 10));
    auto dashboard = std::dynamic_pointer_cast<ContentStandInViewController>(navigation->topViewController());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->destination(), ContentScreenHooks::ProgramDashboardClass);
    // Rules out that the dashboard was also, or instead, presented over the stack.
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(asked("GET /program/list"), 0);
}

// Tests the lookup on its own, without following a link. Both IDs have to match: 12 with 302 is
// another store's program, and a missing store ID does not count as any store.
TEST_F(DeepLinkTargetsTest, FindingAProgramReadsBothIDsAsIntegers) {
    showMainScreen();
    struct Case {
        const char* name;
        platform::Value programID, storeID;
        bool found;
    };
    // Text is accepted if it reads as an integer, so "12" equals 12, while "x12" is not searched
    // for digits and matches nothing.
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

// The store is asked first and the list is the fallback, fetched once. The two failures differ: an
// answer that lacks the event gives the alert without sign-out, a failed request the one with it.
TEST_F(DeepLinkTargetsTest, AnEventOpensFromTheStoreOrAfterTheListElseTheRightAlert) {
    showMainScreen();
    // Built once, so what is stored and what the back end serves are the same event.
    auto linked = Routes::event(now());
    struct Case {
        const char* name;
        bool stored;
        std::function<void()> listReply;
        Outcome expected;
        int listRequests;
    };
    // In the "stored" row the list is made to fail, so opening there can come from nothing but the
    // store.
    const std::vector<Case> cases{
        {"stored", true, [&] { routes->eventsListFails(); }, Outcome::Opened, 0},
        {"only the back end has it", false, [&] { routes->eventsList({linked}); }, Outcome::Opened, 1},
        {"the list lacks it", false, [&] { routes->eventsList({}); }, Outcome::AlertWithoutSignOut, 1},
        {"the list fails", false, [&] { routes->eventsListFails(); }, Outcome::Alert, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeEvents(c.stored ? platform::Array{linked} : platform::Array{});
        // After storeEvents(), which sets the same route for its own fetch and would overwrite
        // this reply.
        c.listReply();
        NUVDeepLinkRouter::openEvent(Routes::EventID);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /events/list"), c.listRequests);
        if (c.expected == Outcome::Opened) {
            EXPECT_EQ(shownDetail()->destination(), ContentScreenHooks::EventDetailClass);
            // Read on the main thread: the screens get the main context's record.
            EXPECT_EQ(shownDetail()->fact("event"), "Linked Launch Day (ID 5199)");
            EXPECT_TRUE(shownModally());
        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, ASessionAlwaysAsksForItsEventAndOpensTheSessionOfTheID) {
    // The sheet's screens as their stand-ins, the session's too: what the link gathers shows in them.
    ContentScreenHooks::sessionDetailHook().reset();
    // Puts the collection hooks back when the test ends. A destructor does this even when an
    // ASSERT below returns early, which a call on the last line would miss.
    struct Restore {
        ~Restore() { zova::installCollectionScreenHooks(); }
    } restore;
    showMainScreen();
    auto linked = Routes::event(now());
    // The event is stored once for all rows, so the single details request counted in each row
    // shows that being stored does not spare it.
    storeEvents({linked});
    struct Case {
        const char* name;
        bool detailsFail;
        std::int64_t sessionID;
        std::optional<std::string> workWord;
        Outcome expected;
    };
    // Session 4242 is not in the event: the details arrive but hold no such session, hence the
    // alert without sign-out. When the details fail, the stored event is not used in their place.
    const Case cases[] = {
        {"postwork", false, Routes::PostworkSessionID, "postwork", Outcome::Opened},
        {"no work word", false, Routes::PreworkSessionID, std::nullopt, Outcome::Opened},
        {"no such session", false, 4242, "prework", Outcome::AlertWithoutSignOut},
        {"the details fail", true, Routes::PostworkSessionID, "postwork", Outcome::Alert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each row, because a reply stays in force until it is replaced.
        if (c.detailsFail)
            routes->eventDetailsFail(Routes::EventID);
        else
            routes->eventDetails(linked);
        NUVDeepLinkRouter::openEventSession(Routes::EventID, c.sessionID, c.workWord);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /events/" + std::to_string(Routes::EventID)), 1) << "stored, and asked all the same";
        if (c.expected == Outcome::Opened) {
            // The event's sheet: its detail, schedule and the session, then the course work of the word.
            auto sheet = shownDetail()->navigationController();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
            // Three screens without a work word, four with one. It is an ASSERT because indexes 0
            // and 2 are read next.
            ASSERT_EQ(sheet->viewControllers().size(), c.workWord ? 4u : 3u);
            auto event = std::dynamic_pointer_cast<ContentStandInViewController>(sheet->viewControllers()[0]);
            auto session = std::dynamic_pointer_cast<ContentStandInViewController>(sheet->viewControllers()[2]);
            ASSERT_TRUE(event && session);
            EXPECT_EQ(event->fact("event"), "Linked Launch Day (ID 5199)");
            // The two sessions have different titles, so opening the wrong one of the event shows
            // here by name as well as by ID.
            EXPECT_EQ(session->fact("session"), std::string(c.sessionID == Routes::PostworkSessionID ? "After the day" : "Before the day") +
                                                    " (ID " + std::to_string(c.sessionID) + ")");
            if (c.workWord) {
                // With a work word the top screen is the course work and no longer the session, so
                // its kind has to be the word from the link.
                EXPECT_EQ(shownDetail()->fact("kind"), *c.workWord);
            }
        }
        reset();
    }
}

// Unlike programs and events, a board is not looked for in the store before asking: the list is
// refreshed first and the board looked up afterwards, whether or not the refresh worked.
TEST_F(DeepLinkTargetsTest, ALeaderboardIsLookedUpInTheListJustRefreshed) {
    showMainScreen();
    struct Case {
        const char* name;
        std::function<void()> listReply;
        std::string partNumber;
        bool improveMyRank;
        Outcome expected;
    };
    // The order of rows matters. "the refresh fails" opens a board that an earlier row's
    // successful refresh has stored, so it cannot run first or on its own.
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
            EXPECT_EQ(shownDetail()->destination(), ContentScreenHooks::LeaderboardDetailClass);
            EXPECT_EQ(shownDetail()->fact("leaderboard"), "Linked board (ID 2)");
            // The flag is handed through to the screen, which shows it as text; the first two rows
            // differ in this alone.
            EXPECT_EQ(shownDetail()->fact("showImproveMyRank"), c.improveMyRank ? "true" : "false");
            EXPECT_TRUE(shownModally());
        }
        reset();
    }
}

// The text is cut at its first dash and the stem compared exactly: "SV-7-b" gives "SV" and matches
// the stored video, "SVX-7" gives "SVX" and does not, and "sv-7" fails on case. A miss leads
// straight to the alert, with no request to the feed.
TEST_F(DeepLinkTargetsTest, AShortVideoByPartNumberMatchesTheStemBeforeTheDashAndNeverFetches) {
    showMainScreen();
    // Stored once for all rows, as the link itself does not change the store.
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
            // The pager over the one video, opened as from Discover: full screen, no delegate.
            auto pager = shownPager();
            ASSERT_TRUE(pager);
            // The pager holds the matched video alone, not the whole feed.
            EXPECT_EQ(pagerEntries(*pager), "1: " + std::to_string(Routes::ShortVideoAssetID));
            EXPECT_FALSE(pager->delegate());
            EXPECT_EQ(pager->navigationController()->modalPresentationStyle(),
                      platform::ViewController::ModalPresentationStyle::FullScreen);
        }
        reset();
    }
    // An item without an asset has no part number: it matches nothing given.
    EXPECT_FALSE(NUVDeepLinkRouter::partNumberPrefixMatches(zova::ZovaPlusEntry{}, "SV-1"));
    // An absent part number and an empty text are not treated as equal, so an entry without an
    // asset cannot be opened by an empty link argument.
    EXPECT_FALSE(NUVDeepLinkRouter::partNumberPrefixMatches(zova::ZovaPlusEntry{}, ""));
}

// By asset ID, in contrast to the part number, a video that is not stored is worth a fetch: the
// feed, then its ratings, then one more look.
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
    // The last two numbers of a row are the feed and ratings requests. A feed that arrives is
    // followed by the ratings even if it lacks the video, giving 1 and 1; a feed that fails ends
    // it there, giving 1 and 0.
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
        // Has to follow storeShortVideos(), whose own feed reply would otherwise still be in
        // force.
        c.feedReply();
        NUVDeepLinkRouter::openZovaPlusByAssetID(c.assetID);
        EXPECT_EQ(outcome(), c.expected);
        settleUntilQuiet(5);
        EXPECT_EQ(asked("GET /zovaplus"), c.feedRequests);
        EXPECT_EQ(asked("GET /zovaplus/ratings"), c.ratingsRequests);
        if (c.expected == Outcome::Opened) {
            auto pager = shownPager();
            ASSERT_TRUE(pager);
            EXPECT_EQ(pagerEntries(*pager), "1: " + std::to_string(c.assetID));

        }
        reset();
    }
}

TEST_F(DeepLinkTargetsTest, TheHistoryIsPresentedInAPlainListOfItsOwnStack) {
    showMainScreen();
    // Taken before the link is followed, because afterwards the top controller would be the
    // history in its own stack.
    auto navigation = topNavigation();
    ASSERT_TRUE(navigation);
    NUVDeepLinkRouter::openExperienceHistory();
    ASSERT_TRUE(settle([&] {
        auto stack = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
        // Waiting for the window, not just for the presented controller, makes sure the history is
        // really on screen before it is read.
        return stack && stack->view()->window();
    }));
    auto stack = std::dynamic_pointer_cast<NavigationController>(navigation->presentedViewController());
    // The cast is checked after this, while the stack itself is known to be there from the wait
    // above.
    auto history = std::dynamic_pointer_cast<zova::NUVProfileAchievementHistoryViewController>(stack->viewControllers().front());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->listView()->style(), Style::Plain);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// On a phone the profile is a modal over the tab. The link has to find that modal's stack and push
// there, not onto the tab's stack underneath.
TEST_F(DeepLinkTargetsTest, AccountInformationGoesOntoTheProfileJustPresentedOnAPhone) {
    showMainScreen();
    auto top = NUVDeepLinkRouter::currentTopViewController();
    ASSERT_TRUE(top);
    // As the profile switch leaves it.
    auto profile = NavigationController::withRoot(std::make_shared<zova::ProfileViewController>());
    // Presented without animation and given a moment, so that the profile is the top screen by the
    // time the router looks for it.
    top->present(profile, false);
    settle([] { return false; }, 0.3);
    NUVDeepLinkRouter::openAccountInformation();
    // The profile and, on top of it, the account information.
    ASSERT_TRUE(settle([&] { return profile->viewControllers().size() == 2; }));
    auto screen = std::dynamic_pointer_cast<zova::AccountInformationViewController>(profile->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->listView()->style(), Style::Grouped);
    EXPECT_EQ(top->navigationController()->viewControllers().size(), 1u) << "the tab's stack is left alone";
}

// With no profile presented on the tablet, the screen goes onto the stack already shown. The list
// style differs as well: inset grouped here, grouped on the phone.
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
