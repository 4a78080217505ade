/*
 * Drives the static functions of NUVDeepLinkRouter against a real app delegate, window and root
 * controller, and checks which tab, menu row or presented screen comes out. Tests enter at
 * different depths: route() and routeURL() take a whole link, switchTab() takes just a resource,
 * and performRoute() takes a planned route plus a callback that receives it when it is due to
 * open. The router's deferred link is static and outlives a test, so the fixture clears it on both
 * sides. A test normally brings up the main screen, moves to a tab other than the expected one so
 * that a switch shows, acts, and settles the driver before looking at presented screens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"
#include "Zova/shell/DeepLinkRoute.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace deeplinkscreenstest {
namespace {

using platform::IndexPath;
using zova::DeepLinkResource;
using zova::DeepLinkRoute;
using zova::NUVDeepLinkRouter;
using R = DeepLinkResource;

// The real root controller of the app's delegate, on the delegate's window.
class DeepLinkScreensTest : public roottest::RootControllerTest {
protected:
    // The slot is emptied before the delegate exists, so a link left by an earlier test cannot be
    // replayed when this test's main screen starts. The window and root are then read back from
    // the installed delegate, which keeps the checks on the same objects that the delegate owns.
    void SetUp() override {
        RootControllerTest::SetUp();
        NUVDeepLinkRouter::deferredURL().reset();
        delegate = std::make_shared<zova::NUVAppDelegate>();
        install(delegate);
        window = delegate->window();
        window->makeKeyAndVisible();
        driver->settle();
        root = delegate->rootViewController();
    }
    // The delegate is released last, so it is still alive while the base fixture cleans up.
    void TearDown() override {
        NUVDeepLinkRouter::deferredURL().reset();
        RootControllerTest::TearDown();
        delegate.reset();
    }

    // The device has to be chosen before the main screen is presented. A test that calls
    // useTablet() afterwards must call configureNavigationForCurrentTraits() itself to get the
    // split view.
    void mainScreenOn(bool tablet) {
        if (tablet) useTablet();
        presentMainScreen();
    }
    // Answers true when the link was kept for later and false when it was routed. The cold launch
    // flag is off by default, so a link kept through this helper is kept for want of a learner.
    static bool route(const std::string& link, std::optional<platform::Value> annotation = std::nullopt, bool coldLaunch = false) {
        return NUVDeepLinkRouter::routeOnMain(platform::URL::parse(link), platform::Application::shared(), std::nullopt,
                                              std::move(annotation), coldLaunch);
    }
    // The cast gives null when the selected tab is not a navigation controller, so a comparison
    // with a real one fails instead of crashing.
    std::shared_ptr<platform::NavigationController> selectedTab() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(tab(root->selectedIndex()));
    }
    // A controller that is not among the tabs gives the tab count, one past the last valid index:
    // with four tabs, 0 to 3 are hits and 4 is a miss. Callers that need a hit compare the result
    // with the size.
    std::size_t tabIndexOf(const std::shared_ptr<platform::NavigationController>& navigation) const {
        const auto& tabs = root->viewControllers();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i] == navigation) return i;
        return tabs.size();
    }
    // The index is passed on unchecked, so the controller must be one of the root's current tabs.
    void select(const std::shared_ptr<platform::NavigationController>& navigation) {
        root->setSelectedIndex(tabIndexOf(navigation));
        driver->settle();
    }
    // The class of the root of the navigation controller presented over the root controller.
    std::string presentedScreen() const {
        // An empty string means nothing is presented, while "?" means something is, but not a
        // navigation controller with a screen in it. Neither equals a class name, so a failed
        // check also tells which case occurred.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root->presentedViewController());
        if (!navigation || navigation->viewControllers().empty()) return root->presentedViewController() ? "?" : "";
        return std::string(navigation->viewControllers().front()->className());
    }
    std::shared_ptr<zova::PrimaryMenuTableViewController> menu() const {
        return root->tavixSplitViewController()->primaryMenuTableViewController();
    }
    // Compared by identity with the root's own controllers, so a second instance of the same
    // screen would not pass.
    std::shared_ptr<platform::ViewController> secondaryRoot() const {
        return root->tavixSplitViewController()->presentedSupplementaryViewController();
    }

    std::shared_ptr<zova::NUVAppDelegate> delegate;
};

TEST_F(DeepLinkScreensTest, OnAPhoneDiscoverAndForYouSelectTheTabThatStartsWithTheirScreen) {
    mainScreenOn(false);
    // tabIndexOf() reports a miss as the size, so these two checks prove that both tabs exist
    // before select() and the comparisons rely on them.
    ASSERT_LT(tabIndexOf(root->forYouNavigationController()), root->viewControllers().size());
    ASSERT_LT(tabIndexOf(root->discoverNavigationController()), root->viewControllers().size());
    select(root->searchNavigationController());
    NUVDeepLinkRouter::switchTab(R::forYou);
    // Read without settling the driver first, so the selection has to change inside switchTab()
    // itself.
    EXPECT_EQ(selectedTab(), root->forYouNavigationController());
    NUVDeepLinkRouter::switchTab(R::discover);
    EXPECT_EQ(selectedTab(), root->discoverNavigationController());
    EXPECT_FALSE(root->presentedViewController());
    // Routes without a top-level screen switch nothing.
    for (auto other : {R::event, R::resource, R::wrapper, R::zovaPlus}) NUVDeepLinkRouter::switchTab(other);
    EXPECT_EQ(selectedTab(), root->discoverNavigationController());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(DeepLinkScreensTest, OnAPhoneProfileSavedContentAndHelpArePresentedOverTheSelectedTab) {
    mainScreenOn(false);
    const std::vector<std::pair<DeepLinkResource, std::string>> cases{
        {R::profile, "ProfileViewController"},
        {R::savedContent, "SavedContentsViewController"},
        {R::help, "SupportViewController"},
    };
    for (const auto& [resource, screen] : cases) {
        select(root->searchNavigationController());
        NUVDeepLinkRouter::switchTab(resource);
        driver->settle();
        EXPECT_EQ(presentedScreen(), screen) << static_cast<int>(resource);
        EXPECT_EQ(selectedTab(), root->searchNavigationController()) << "the tab stays";
        // Without this the next pass would start under the previous screen, and presentedScreen()
        // could report the old one.
        root->dismiss(false);
        driver->settle();
    }
}

TEST_F(DeepLinkScreensTest, OnAPhoneAchievementsSwitchesToForYouAndPresentsTheBadgeList) {
    mainScreenOn(false);
    select(root->discoverNavigationController());
    auto before = NUVDeepLinkRouter::currentTopViewController();
    // Pins the starting point to Discover, so that finding For You selected later proves a switch.
    ASSERT_EQ(before, root->discoverViewController());
    NUVDeepLinkRouter::switchTab(R::achievements);
    driver->settle();
    EXPECT_EQ(selectedTab(), root->forYouNavigationController());
    EXPECT_EQ(presentedScreen(), "AchievementBadgesListVC");
    auto badges = std::dynamic_pointer_cast<platform::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(badges);
    // The cast above also accepts subclasses; comparing the dynamic types does not.
    EXPECT_EQ(typeid(*badges), typeid(platform::NavigationController)) << "a plain navigation controller";
    EXPECT_EQ(badges->presentingViewController(), root);
    // The root has its own achievements controller, the one the tablet test expects inside the
    // split view. The phone must present a separate instance.
    EXPECT_NE(badges->viewControllers().front(), root->achievementsViewController()) << "a new badge list";
}

TEST_F(DeepLinkScreensTest, OnATabletTheMenuShowsAndMarksItsRowAndHelpShowsNothing) {
    mainScreenOn(true);
    ASSERT_TRUE(showsSplitOnly());
    ASSERT_TRUE(menu());
    struct Case {
        DeepLinkResource resource;
        IndexPath row;
        std::shared_ptr<platform::ViewController> shown;
    };
    // Discover comes last on purpose for the checks below: it leaves row {1, 0} marked, and help,
    // profile and saved content must each leave that mark where it is.
    const std::vector<Case> cases{
        {R::forYou, IndexPath{1, 1}, root->forYouViewController()},
        {R::achievements, IndexPath{1, 2}, root->achievementsViewController()},
        {R::discover, IndexPath{1, 0}, root->discoverViewController()},
    };
    for (const auto& c : cases) {
        NUVDeepLinkRouter::switchTab(c.resource);
        driver->settle();
        EXPECT_EQ(menu()->lastSelectedIndexPath(), c.row) << static_cast<int>(c.resource);
        EXPECT_EQ(secondaryRoot(), c.shown) << static_cast<int>(c.resource);
        EXPECT_FALSE(root->presentedViewController());
    }
    NUVDeepLinkRouter::switchTab(R::help);
    driver->settle();
    EXPECT_FALSE(root->presentedViewController()) << "no support screen on a tablet";
    // Still the row from the last case above, so help has neither moved the mark nor presented
    // anything.
    EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 0}));

    // Profile and saved content are presented and mark no row.
    const std::vector<std::pair<DeepLinkResource, std::string>> presented{
        {R::profile, "ProfileViewController"}, {R::savedContent, "SavedContentsViewController"}};
    for (const auto& [resource, screen] : presented) {
        NUVDeepLinkRouter::switchTab(resource);
        driver->settle();
        EXPECT_EQ(presentedScreen(), screen);
        EXPECT_EQ(menu()->lastSelectedIndexPath(), (IndexPath{1, 0}));
        root->dismiss(false);
        driver->settle();
    }
    // Achievements on a tablet is the menu's row alone: no badge list over it.
    NUVDeepLinkRouter::switchTab(R::achievements);
    driver->settle();
    EXPECT_FALSE(root->presentedViewController());
}

// A tablet at compact width shows tabs, not the split view: the phone column applies.
TEST_F(DeepLinkScreensTest, ATabletNarrowedToTabsSwitchesAsAPhoneDoes) {
    mainScreenOn(true);
    ASSERT_TRUE(showsSplitOnly());
    driver->resizeWindow({600, 1024});
    driver->settle();
    // Guards the rest of the test: if the resize had left the split view up, the checks below
    // would exercise the tablet behaviour instead.
    ASSERT_FALSE(showsSplitOnly());
    select(root->searchNavigationController());
    NUVDeepLinkRouter::switchTab(R::forYou);
    EXPECT_EQ(selectedTab(), root->forYouNavigationController());
    // Help tells the two layouts apart, since it shows nothing in the split view but is presented
    // over tabs. The choice therefore follows the current layout and not the device.
    NUVDeepLinkRouter::switchTab(R::help);
    driver->settle();
    EXPECT_EQ(presentedScreen(), "SupportViewController");
}

TEST_F(DeepLinkScreensTest, TheCurrentTopScreenIsTheTopOfTheSelectedStackThroughTheSplitView) {
    EXPECT_FALSE(NUVDeepLinkRouter::currentTopViewController()) << "no tabs yet";
    bool called = false;
    // False says there was nothing to dismiss from, yet the completion still runs, so work placed
    // in it is not lost when no screen is up.
    EXPECT_FALSE(NUVDeepLinkRouter::dismissAllModals([&] { called = true; }));
    EXPECT_TRUE(called) << "the completion runs without a top screen too";

    mainScreenOn(false);
    select(root->discoverNavigationController());
    auto pushed = std::make_shared<platform::ViewController>();
    root->discoverNavigationController()->pushViewController(pushed, false);
    driver->settle();
    EXPECT_EQ(NUVDeepLinkRouter::currentTopViewController(), pushed);

    useTablet();
    // The main screen was built for a phone, so the change of device takes effect on the
    // navigation only through this call.
    root->configureNavigationForCurrentTraits();
    driver->settle();
    ASSERT_TRUE(showsSplitOnly());
    root->tavixSplitViewController()->selectForYouTab();
    driver->settle();
    // The answer is the For You screen itself, not the split view or another container around it.
    EXPECT_EQ(NUVDeepLinkRouter::currentTopViewController(), root->forYouViewController());
}

TEST_F(DeepLinkScreensTest, DismissingModalsTakesDownWhatTheTopScreenPresentsAndCallsBackAtOnce) {
    mainScreenOn(false);
    auto sheet = std::make_shared<platform::ViewController>();
    NUVDeepLinkRouter::currentTopViewController()->present(sheet, false);
    driver->settle();
    // The sheet was presented from the tab's top screen but is found on the root, which is why the
    // tests can read and dismiss presentations there.
    ASSERT_EQ(root->presentedViewController(), sheet);
    bool called = false;
    EXPECT_TRUE(NUVDeepLinkRouter::dismissAllModals([&] {
        called = true;
    }));
    // Checked before the driver settles, so the completion must have run within the call. The
    // removal of the sheet is checked only after settling.
    EXPECT_TRUE(called);
    driver->settle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(DeepLinkScreensTest, TheDiscoverLinkSelectsDiscoverAndTakesItsStackBackToTheRoot) {
    mainScreenOn(false);
    root->discoverNavigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
    select(root->forYouNavigationController());
    for (const auto* link : {"zova://discover/", "zova://communication/part/12"}) {
        select(root->forYouNavigationController());
        // Each pass needs a stack deeper than its root. On the first pass the push above has
        // already made it 2, so nothing is added; the first link takes it back to 1, so the second
        // pass pushes again to reach 2.
        if (root->discoverNavigationController()->viewControllers().size() == 1)
            root->discoverNavigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
        EXPECT_FALSE(route(link)) << "a routed link answers false";
        driver->settle();
        EXPECT_EQ(selectedTab(), root->discoverNavigationController()) << link;
        EXPECT_EQ(root->discoverNavigationController()->viewControllers().size(), 1u) << link;
    }
}

TEST_F(DeepLinkScreensTest, TheAnnotationDecidesOnSwitchingAndOnDismissingModals) {
    mainScreenOn(false);
    struct Case {
        std::optional<platform::Value> annotation;
        bool switches;
        bool dismisses;
    };
    // By default a link switches and does not dismiss, and each key overrides only its own
    // default, and only with a real Boolean. Nothing is converted: the number 1 does not dismiss,
    // and neither "no" nor 0 holds back the switch.
    const std::vector<Case> cases{
        {std::nullopt, true, false},
        {platform::Value(platform::Dictionary{}), true, false},
        {platform::Value(platform::Dictionary{{"switchTab", false}}), false, false},
        {platform::Value(platform::Dictionary{{"switchTab", true}}), true, false},
        // Not a Boolean: the defaults.
        {platform::Value(platform::Dictionary{{"switchTab", "no"}, {"shouldDismissModals", 1}}), true, false},
        {platform::Value(platform::Dictionary{{"switchTab", 0}}), true, false},
        {platform::Value(platform::Dictionary{{"shouldDismissModals", true}}), true, true},
        {platform::Value(platform::Dictionary{{"shouldDismissModals", false}, {"switchTab", false}}), false, false},
        // Not a dictionary: not read.
        {platform::Value(false), true, false},
        {platform::Value(platform::Array{platform::Value(false)}), true, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // Every row starts again from Search with a new sheet, so both the tab check and the
        // pointer check below speak for this row alone.
        select(root->searchNavigationController());
        auto sheet = std::make_shared<platform::ViewController>();
        NUVDeepLinkRouter::currentTopViewController()->present(sheet, false);
        driver->settle();
        // A spotlight switches only when allowed to.
        EXPECT_FALSE(route("zova://spotlight/SP1", c.annotation)) << i;
        driver->settle();
        EXPECT_EQ(selectedTab() == root->discoverNavigationController(), c.switches) << i;
        // (The missing spotlight's alert may take the sheet's place.)
        EXPECT_EQ(root->presentedViewController() != sheet, c.dismisses) << i;
        // Takes down whatever is still up, be it the sheet or an alert, so that it does not carry
        // over into the next row.
        if (root->presentedViewController()) root->dismiss(false);
        driver->settle();
    }
}

TEST_F(DeepLinkScreensTest, WithoutALearnerOrAtColdLaunchTheLinkIsKeptAndNothingOpens) {
    mainScreenOn(false);
    select(root->searchNavigationController());
    auto sheet = std::make_shared<platform::ViewController>();
    NUVDeepLinkRouter::currentTopViewController()->present(sheet, false);
    driver->settle();
    // Asks for dismissal so that the sheet still standing at the end proves the annotation was
    // stored and not acted on.
    const platform::Value dismiss(platform::Dictionary{{"shouldDismissModals", true}});

    EXPECT_FALSE(NUVDeepLinkRouter::routeURL(std::nullopt, nullptr, std::nullopt, dismiss, true)) << "no URL";
    EXPECT_FALSE(NUVDeepLinkRouter::deferredURL());

    // The learner is removed only further down, so here the cold launch flag alone makes the
    // router keep the link.
    EXPECT_TRUE(NUVDeepLinkRouter::routeURL(platform::URL::parse("zova://for-you"), platform::Application::shared(),
                                            std::string("other.app"), dismiss, true));
    ASSERT_TRUE(NUVDeepLinkRouter::deferredURL());
    // This refers into the slot itself, so its values are read before the next link replaces them;
    // later checks call deferredURL() afresh.
    const auto& kept = *NUVDeepLinkRouter::deferredURL();
    EXPECT_EQ(kept.url->absoluteString(), "zova://for-you");
    EXPECT_EQ(kept.application, platform::Application::shared());
    EXPECT_EQ(kept.sourceApplication, "other.app");
    EXPECT_EQ(kept.annotation, dismiss);

    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    // route() passes no cold launch, so this time the absent learner is the reason for keeping the
    // link.
    EXPECT_TRUE(route("zova://discover", dismiss)) << "no learner";
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->url->absoluteString(), "zova://discover") << "the newer link replaces";
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->annotation, dismiss);
    driver->settle();
    EXPECT_EQ(selectedTab(), root->searchNavigationController()) << "nothing switched";
    EXPECT_EQ(root->presentedViewController(), sheet) << "nothing dismissed";
}

TEST_F(DeepLinkScreensTest, ReplayEmptiesTheSlotFirstSoALinkStillWithoutALearnerIsKeptAgain) {
    mainScreenOn(false);
    select(root->searchNavigationController());
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL()) << "empty slot";

    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_TRUE(route("zova://for-you"));
    // The replay takes the link out and routes it again, which puts it back because there is still
    // no learner. If the slot were emptied after routing instead, the link just kept would be
    // wiped.
    EXPECT_TRUE(NUVDeepLinkRouter::routeDeferredURL()) << "kept again";
    ASSERT_TRUE(NUVDeepLinkRouter::deferredURL());
    EXPECT_EQ(NUVDeepLinkRouter::deferredURL()->url->absoluteString(), "zova://for-you");

    signIn();
    // An empty slot answers false too, as at the start and end of this test, so the slot and the
    // selected tab are checked as well to show that the link really was routed.
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL()) << "routed, not a cold launch any more";
    EXPECT_FALSE(NUVDeepLinkRouter::deferredURL());
    driver->settle();
    EXPECT_EQ(selectedTab(), root->forYouNavigationController());
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL());
}

TEST_F(DeepLinkScreensTest, AKeptLinkWithoutAHostIsReplayedAsTheUnrecognizedLine) {
    mainScreenOn(false);
    select(root->searchNavigationController());
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    // Without "//" the URL has no host, and "for-you" is merely its path. The link is kept all the
    // same, so the host plays no part until the replay.
    EXPECT_TRUE(route("zova:for-you"));
    ASSERT_TRUE(NUVDeepLinkRouter::deferredURL());
    signIn();
    // Starts capturing just before the replay, so the count of one covers the lines logged from
    // here on and not those of the first attempt.
    platform::LogCapture log;
    EXPECT_FALSE(NUVDeepLinkRouter::routeDeferredURL());
    EXPECT_EQ(log.countContaining("DEBUG: unrecognized (or missing) resource: |nil|"), 1u);
    driver->settle();
    EXPECT_EQ(selectedTab(), root->searchNavigationController());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(DeepLinkScreensTest, TheStepAfterASwitchRunsOneSecondLaterWithoutHoldingUpTheMainThread) {
    mainScreenOn(false);
    select(root->searchNavigationController());
    std::vector<DeepLinkRoute> opened;
    // Stands in for the step that opens the target, so the test sees when that step runs and with
    // which route, without opening a screen.
    auto record = [&](const DeepLinkRoute& route) { opened.push_back(route); };
    const auto start = platform::Clock::shared().now();

    auto program = DeepLinkRoute::plan(R::program, {"/", "12", "34"}, true);
    NUVDeepLinkRouter::performRoute(program, record);
    EXPECT_EQ(platform::Clock::shared().now(), start) << "the caller is not held up";
    EXPECT_EQ(selectedTab(), root->forYouNavigationController()) << "the switch comes first, at once";
    EXPECT_TRUE(opened.empty());
    // The second is split into 0.9 and 0.1 to pin the delay from both sides: nothing may open at
    // 0.9, and the route must have opened once the total reaches 1.0.
    advance(0.9);
    driver->runUntilIdle();
    EXPECT_TRUE(opened.empty()) << "not before the second is up";
    advance(0.1);
    driver->runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), program);

    // Without the pause the target opens straight after the switch.
    opened.clear();
    NUVDeepLinkRouter::performRoute(DeepLinkRoute::plan(R::program, {"/", "12", "34"}, false), record);
    EXPECT_EQ(opened.size(), 1u);
    // This plan has the same last argument as the first program route, yet it opens with no
    // advance of the clock, so the wait does not depend on that argument alone. The list was not
    // cleared, hence a count of 2.
    NUVDeepLinkRouter::performRoute(DeepLinkRoute::plan(R::spotlight, {"/", "SP1"}, true), record);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(selectedTab(), root->discoverNavigationController());
}

TEST_F(DeepLinkScreensTest, AnAccountInformationLinkPresentsTheProfileAtOnce) {
    mainScreenOn(false);
    EXPECT_FALSE(route("zova://profile/accountinformation"));
    // Settling is enough here; unlike the program route above, the test does not advance the clock
    // by a second.
    driver->settle();
    EXPECT_EQ(presentedScreen(), "ProfileViewController");
}

}  // namespace
}  // namespace deeplinkscreenstest
