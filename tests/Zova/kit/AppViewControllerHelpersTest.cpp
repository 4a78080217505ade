/*
 * Drives the app's controller helpers against a simulated window: finding the visible screen,
 * judging modality and hierarchy, showing script alerts, reporting screens to analytics and
 * answering rotation. Each test builds a tree of controllers, lets the driver run until idle so
 * that presentations and appearance callbacks have happened, and then asks the helpers. Much of
 * the state is process-wide (the analytics call log, the session's learner, the localizer, the
 * installed root and the visible-screen hook), so the fixture resets it around each test. Screens
 * are told apart by a class name chosen at run time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/NUVAutorotateOverriding.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace {

using namespace platform;
using zova::AppViewControllerHelpers;
using Helpers = zova::AppViewControllerHelpers;

// A screen of the app: its own class name, and optionally a title it sets in its own did-appear.
class AppScreen : public ViewController {
public:
    explicit AppScreen(std::string name, std::string titleOnAppear = {})
        : name_(std::move(name)), titleOnAppear_(std::move(titleOnAppear)) {}
    // Answers whatever name the test gave, so one C++ type can pose as an app container, a player
    // or an ordinary screen wherever the helpers go by class name.
    std::string_view className() const override { return name_; }
    void viewDidAppear(bool animated) override {
        // The base class runs first and the title is set afterwards. A report made from inside the
        // base call would therefore miss the title, which the reporting test relies on to prove
        // the order.
        ViewController::viewDidAppear(animated);
        if (!titleOnAppear_.empty()) navigationItem()->setTitle(titleOnAppear_);
    }

private:
    std::string name_, titleOnAppear_;
};

// Supplies its own analytics state and data. The class name BadgeDetailScreen differs from the
// state name "Badge Detail" on purpose, so a report shows which of the two was used.
class BadgeScreen : public AppScreen, public zova::ProductAnalyticsScreen {
public:
    BadgeScreen() : AppScreen("BadgeDetailScreen") {}
    std::string productAnalyticsStateName() const override { return "Badge Detail"; }
    Dictionary productAnalyticsMetaData() const override { return Dictionary{{"badge_id", "17"}}; }
};

// What the shell's root controller answers; only its root matters here.
class RecordingRoot : public zova::AppRootActions {
public:
    explicit RecordingRoot(std::shared_ptr<ViewController> root) : root_(std::move(root)) {}
    std::shared_ptr<ViewController> rootViewController() override { return root_; }
    void loginSuccess() override {}
    void logout() override {}
    void serverLogout() override {}
    void performLocalLogoutAndPresentSignInScreen(bool) override {}
    void presentSignInScreen() override {}
    void presentMainScreenWithVersionCheckRequired(bool) override {}
    void initServicesAndPresentMainScreen(bool) override {}

private:
    std::shared_ptr<ViewController> root_;
};

class AppViewControllerHelpersTest : public UITest {
protected:
    // The base fixture is set up first and torn down last, so the resets in between run while its
    // environment exists.
    void SetUp() override {
        UITest::SetUp();
        Animation::setEndsImmediately(true);
        MarketingAnalytics::clearCalls();
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    // Undoes what a test may have left in process-wide objects. An installed root, for example,
    // takes precedence over the window's root and would change what later tests see as the visible
    // controller.
    void TearDown() override {
        zova::AppRootActions::install(nullptr);
        zova::ViewControllerHelpers::visibleViewControllerHook().reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        MarketingAnalytics::clearCalls();
        UITest::TearDown();
    }

    // Replaces the window's root and waits until idle, so the new tree has settled before the
    // caller checks anything.
    void show(const std::shared_ptr<ViewController>& root) {
        window->setRootViewController(root);
        driver->runUntilIdle();
    }
    // Presents without animation and waits until idle. The presenting controller is explicit
    // because several tests build chains where each link is presented by a different controller.
    void present(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& controller) {
        from->present(controller, false);
        driver->runUntilIdle();
    }
    static std::shared_ptr<AppScreen> screen(std::string name) { return std::make_shared<AppScreen>(std::move(name)); }
    static std::shared_ptr<TabBarController> tabs(const std::vector<std::shared_ptr<ViewController>>& controllers) {
        auto tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers(controllers);
        return tabs;
    }
    // Signs in a learner whose flag decides whether analytics may be sent. The details object is
    // replaced as a whole, so a later call overrides an earlier one.
    static void allowAnalytics(bool allowed) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 5;
        details->productAnalyticsEnabled = allowed;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Gives the names of the State calls in the order they were logged and drops calls of other
    // kinds.
    static std::vector<std::string> reportedStates() {
        std::vector<std::string> states;
        for (const auto& call : MarketingAnalytics::calls())
            if (call.kind == MarketingAnalytics::Kind::State) states.push_back(call.name);
        return states;
    }

    // As a member it exists before SetUp runs and is destroyed only after TearDown, so it covers
    // everything a test does.
    TemporaryContainer container_;
};

TEST_F(AppViewControllerHelpersTest, TheVisibleControllerIsFoundThroughContainersAndPresentations) {
    EXPECT_EQ(Helpers::visibleViewController(), nullptr);  // no root yet

    auto first = screen("CourseList"), second = screen("CourseDetail"), other = screen("Search");
    // CourseDetail is pushed on CourseList, so the search must go from the tabs to the selected
    // navigation controller and on to its top, not stop at its first screen.
    auto navigation = NavigationController::withRoot(first);
    navigation->pushViewController(second, false);
    auto root = tabs({navigation, NavigationController::withRoot(other)});
    show(root);
    EXPECT_EQ(Helpers::visibleViewController(), second);
    // Only the selected tab is followed, so the answer moves to Search although the first stack is
    // unchanged.
    root->setSelectedIndex(1);
    driver->runUntilIdle();
    EXPECT_EQ(Helpers::visibleViewController(), other);

    // A navigation controller presented over the tabs: its visible controller.
    auto sheetTop = screen("SheetTop");
    present(root, NavigationController::withRoot(sheetTop));
    EXPECT_EQ(Helpers::visibleViewController(), sheetTop);
    // ... and what that one presents in turn.
    auto alert = AlertDialog::make("", "message");
    // Presented by the sheet's inner screen, not by its navigation controller, so the search has
    // to look for presentations again after it has descended into a container.
    present(sheetTop, alert);
    EXPECT_EQ(Helpers::visibleViewController(), alert);

    // A split view: its last column.
    auto primary = screen("Menu"), secondary = screen("Detail");
    auto split = std::make_shared<SplitViewController>();
    split->setViewControllers({NavigationController::withRoot(primary), NavigationController::withRoot(secondary)});
    // The search can start from a given controller, and this one was never put in the window.
    EXPECT_EQ(Helpers::visibleViewController(split), secondary);
    // Containers without the child they would follow answer themselves.
    auto emptyTabs = std::make_shared<TabBarController>();
    EXPECT_EQ(Helpers::visibleViewController(emptyTabs), emptyTabs);

    // The root the shell installed counts before the window's.
    auto installedTop = screen("Installed");
    // The window still shows the tabs with the sheet and alert over them, so getting Installed
    // proves that the installed root is asked first.
    auto installedRoot = NavigationController::withRoot(installedTop);
    auto actions = std::make_shared<RecordingRoot>(installedRoot);
    zova::AppRootActions::install(actions);
    EXPECT_EQ(Helpers::visibleViewController(), installedTop);
}

TEST_F(AppViewControllerHelpersTest, PresentedModallyAsTheFirstOfAStackOrByATabBarController) {
    auto home = screen("Home");
    auto root = tabs({NavigationController::withRoot(home)});
    show(root);

    auto stackFirst = screen("StackFirst"), stackSecond = screen("StackSecond");
    // Builds one chain: the tabs present a stack, the stack's second screen presents Plain, and
    // Plain presents another set of tabs.
    auto presentedStack = NavigationController::withRoot(stackFirst);
    presentedStack->pushViewController(stackSecond, false);
    present(root, presentedStack);
    auto plain = screen("Plain");
    present(stackSecond, plain);
    auto innerTab = screen("InnerTab");
    auto presentedTabs = tabs({innerTab});
    present(plain, presentedTabs);

    struct Case {
        const char* name;
        std::shared_ptr<ViewController> controller;
        bool modal;
    };
    // StackSecond is not modal because it was pushed, while StackFirst stands for the presented
    // stack it opens. InnerTab is not modal here because its tab-bar controller was presented by
    // Plain, which is no tab-bar controller.
    const Case cases[] = {
        {"the root's own screen", home, false},
        {"a presented navigation controller itself", presentedStack, true},
        {"the first of a presented stack", stackFirst, true},
        {"the second of a presented stack", stackSecond, false},
        {"a plain presented screen", plain, true},
        {"in tabs a tab-bar controller presented", innerTab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Helpers::isPresentedModally(*c.controller), c.modal);
    }

    // Tabs presented by a tab-bar controller itself.
    auto fresh = screen("Fresh");
    // The counterpart of InnerTab: here both the presenter and the presented controller are
    // tab-bar controllers, and that makes the tab inside count as modal.
    auto shellTabs = tabs({fresh});
    show(shellTabs);
    auto nestedTab = screen("NestedTab");
    auto nestedTabs = tabs({nestedTab});
    nestedTabs->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    present(shellTabs, nestedTabs);
    EXPECT_TRUE(Helpers::isPresentedModally(*nestedTab));
}

TEST_F(AppViewControllerHelpersTest, TheVisibleHierarchyIsTheVisibleControllerAndWhatHangsBelowIt) {
    auto hidden = screen("OtherTab");
    auto host = screen("Host");
    auto root = tabs({NavigationController::withRoot(host), NavigationController::withRoot(hidden)});
    show(root);
    auto embedded = screen("Embedded"), nested = screen("Nested");
    // Embedding follows the containment order: add the child, add its view, then tell it that it
    // has moved.
    host->addChild(embedded);
    host->view()->addSubview(embedded->view());
    embedded->didMoveToParent(host.get());
    // Nested is made a child but its view is never added, so it belongs to the controller
    // hierarchy without being in the window.
    embedded->addChild(nested);
    nested->didMoveToParent(embedded.get());
    driver->runUntilIdle();

    struct Case {
        const char* name;
        std::shared_ptr<ViewController> controller;
        // Two separate questions: whether the controller is the visible one or below it, and
        // whether its view is in the window. Nested and the root answer them in opposite ways, so
        // neither can stand in for the other.
        bool inHierarchy, inWindow;
    };
    const Case cases[] = {
        {"the visible controller", host, true, true},
        {"its child", embedded, true, true},
        {"its child's child, whose view is not shown", nested, true, false},
        {"the unselected tab", hidden, false, false},
        {"the root above it", root, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Helpers::isPresentInTheViewControllerHirearchy(*c.controller), c.inHierarchy);
        EXPECT_EQ(Helpers::isInSubviewStack(*c.controller), c.inWindow);
    }
    // What the child presents is below the visible controller too.
    auto over = screen("Over");
    over->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverCurrentContext);
    present(embedded, over);
    EXPECT_EQ(Helpers::visibleViewController(), over);
    EXPECT_TRUE(Helpers::isPresentInTheViewControllerHirearchy(*over));
    // The hierarchy is counted from the visible controller downwards. That is now Over, so Host
    // lies above the starting point and no longer belongs, although it did in the table.
    EXPECT_FALSE(Helpers::isPresentInTheViewControllerHirearchy(*host));
}

TEST_F(AppViewControllerHelpersTest, TheNavigationBarHeightAddsAHiddenStatusBar) {
    auto top = screen("Top");
    auto navigation = NavigationController::withRoot(top);
    show(navigation);
    double bar = navigation->navigationBar()->frame().height();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(Helpers::navigationBarHeight(*top), bar);
    // A screen without a navigation controller has no bar to measure.
    EXPECT_EQ(Helpers::navigationBarHeight(*screen("Alone")), 0);

    // Asks for a hidden status bar, which is what makes the helper add the status bar's height.
    class Hiding : public AppScreen {
    public:
        Hiding() : AppScreen("Hiding") {}
        bool prefersStatusBarHidden() const override { return true; }
    };
    auto hiding = std::make_shared<Hiding>();
    navigation->pushViewController(hiding, false);
    driver->runUntilIdle();
    // Makes sure the bar is really hidden, otherwise the sum below would be checked under the
    // wrong condition.
    ASSERT_TRUE(app->connectedScene()->isStatusBarHidden());
    double statusBar = app->statusBarFrame().height();
    // The frame keeps its height while the bar is hidden. With a height of zero the comparison
    // below could not show that anything was added.
    ASSERT_GT(statusBar, 0);
    EXPECT_EQ(Helpers::navigationBarHeight(*hiding), navigation->navigationBar()->frame().height() + statusBar);
}

TEST_F(AppViewControllerHelpersTest, AScriptAlertShowsOnlyOnScreenAndNeverHoldsThePage) {
    auto page = screen("Page"), offScreen = screen("OffScreen");
    auto root = tabs({NavigationController::withRoot(page), NavigationController::withRoot(offScreen)});
    show(root);

    int completions = 0;
    // OffScreen sits in the unselected tab. No dialog may appear, yet the completion must still
    // run once, because the page's script waits for it.
    Helpers::showScriptAlert(*offScreen, "hidden page", [&] { ++completions; });
    driver->runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(driver->alert().dialog);

    // Without downloaded texts the app's own OK.
    Helpers::showScriptAlert(*page, "Saved!", [&] { ++completions; });
    // Checked before the run loop turns: the completion is called during showScriptAlert itself
    // and does not depend on the tap.
    EXPECT_EQ(completions, 2);  // before the learner answers
    driver->runUntilIdle();
    auto shown = driver->alert();
    ASSERT_TRUE(shown.dialog);
    // The alert was requested for Page but is presented by the tabs at the root.
    EXPECT_EQ(shown.dialog->presentingViewController(), root);
    // Accepts both a missing title and an empty one.
    EXPECT_FALSE(shown.title && !shown.title->empty());
    EXPECT_EQ(shown.message, "Saved!");
    EXPECT_EQ(shown.actions, std::vector<std::string>{"OK"});
    ASSERT_TRUE(driver->tapAlertAction("OK"));
    driver->runUntilIdle();
    // Still 2 after the tap, so answering the dialog does not complete a second time.
    EXPECT_EQ(completions, 2);

    // The signed-in learner's downloaded OK text wins.
    auto learner = std::make_shared<zova::NUVLearnerDetails>();
    learner->learnerID = 5;
    // Must match the locale code the texts are saved under below, or the learner's alert would not
    // find them.
    learner->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
        Dictionary{{"ZOVA", Value(Dictionary{{"NUV.ALERT.OK.TITLE", "Got it"}})}}, "en_US", &error));
    // Cleared after the save, so the next lookup does not rest on what the localizer held when the
    // first alert showed the plain OK.
    zova::NUVLocalization::sharedLocalizer().clear();
    // An empty completion is allowed.
    Helpers::showScriptAlert(*page, "Again", {});
    driver->runUntilIdle();
    EXPECT_EQ(driver->alert().actions, std::vector<std::string>{"Got it"});
}

TEST_F(AppViewControllerHelpersTest, ScreensThatAppearAreReportedUnlessExcluded) {
    Helpers::install();
    Helpers::install();  // once only: one report per appearance
    allowAnalytics(true);

    auto course = std::make_shared<AppScreen>("CourseScreen", "Safety first");
    auto navigation = NavigationController::withRoot(screen("Screen"));  // the plain toolkit class
    show(navigation);
    // Neither the navigation controller nor the plain screen in it is reported, so the log is
    // empty before the push.
    EXPECT_TRUE(reportedStates().empty());

    navigation->pushViewController(course, false);
    driver->runUntilIdle();
    // The title the screen set in its own did-appear is there: the report runs after it.
    auto calls = MarketingAnalytics::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "CourseScreen");
    // A screen without data of its own sends the common metadata, with page_title added only when
    // it has a title.
    Dictionary expected = zova::NUVCommon::analyiticsMetaData();
    expected.set("page_title", "Safety first");
    EXPECT_EQ(calls[0].contextData, expected);

    struct Case {
        const char* name;
        std::shared_ptr<ViewController> controller;
        std::vector<std::string> states;
        std::optional<Dictionary> data;  // of the one report
    };
    // The screens are presented one at a time over CourseScreen. The first two rows expect exactly
    // one report, the others none. Excluded containers are matched with or without the "Zova."
    // prefix, and BadgeScreen's data replaces the common metadata instead of being merged with it.
    const Case cases[] = {
        {"no title: no page title", screen("UntitledScreen"), {"UntitledScreen"}, zova::NUVCommon::analyiticsMetaData()},
        {"its own state and data", std::make_shared<BadgeScreen>(), {"Badge Detail"}, Dictionary{{"badge_id", "17"}}},
        {"an app container (its bare name) around the plain class",
         NavigationController::withRoot(screen("ModalProgressViewController")), {}, std::nullopt},
        {"an app container, module-qualified", screen("Zova.VestraNavigationController"), {}, std::nullopt},
        {"the root controller", screen("NUVAppRootViewController"), {}, std::nullopt},
        {"a toolkit alert", AlertDialog::make("t", "m"), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs after the previous row's dismissal has settled, so anything logged by that
        // dismissal is not counted for this row.
        MarketingAnalytics::clearCalls();
        present(course, c.controller);
        EXPECT_EQ(reportedStates(), c.states);
        if (c.data) {
            // Asserted rather than expected, because the next line indexes the first call.
            ASSERT_EQ(MarketingAnalytics::calls().size(), 1u);
            EXPECT_EQ(MarketingAnalytics::calls()[0].contextData, *c.data);
        }
        // Frees CourseScreen to present the next row's controller.
        c.controller->dismiss(false);
        driver->runUntilIdle();
    }

    // A learner who does not allow it: nothing, whatever appears.
    MarketingAnalytics::clearCalls();
    // Covers both ways of not allowing reports: a learner with the flag off, then no signed-in
    // learner at all.
    allowAnalytics(false);
    present(course, screen("AnotherScreen"));
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    navigation->pushViewController(screen("YetAnotherScreen"), false);
    driver->runUntilIdle();
    EXPECT_TRUE(MarketingAnalytics::calls().empty());
}

TEST_F(AppViewControllerHelpersTest, TheFoundationHearsWhatKindOfScreenIsOnTop) {
    using Screen = zova::ViewControllerHelpers::VisibleScreen;
    Helpers::install();
    // The hook is installed but the window has no root yet, so the answer is None and not
    // OtherScreen.
    EXPECT_EQ(zova::ViewControllerHelpers::visibleViewController(), Screen::None);

    auto top = screen("Top");
    show(NavigationController::withRoot(top));
    EXPECT_EQ(zova::ViewControllerHelpers::visibleViewController(), Screen::OtherScreen);

    struct Case {
        const char* name;
        std::shared_ptr<ViewController> controller;
        Screen screen;
    };
    // The player rows are ordinary AppScreen objects, so they can be recognised only by class
    // name, and the module prefix must not prevent the match.
    const Case cases[] = {
        {"an alert", AlertDialog::make("t", "m"), Screen::Alert},
        {"the toolkit's player screen", screen("PlayerViewController"), Screen::PlayerScreen},
        {"the app's player", screen("Zova.NUVAVPlayerController"), Screen::PlayerScreen},
        {"another screen", screen("Notes"), Screen::OtherScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        present(top, c.controller);
        EXPECT_EQ(zova::ViewControllerHelpers::visibleViewController(), c.screen);
        // Top must be free again before the next row is presented from it.
        c.controller->dismiss(false);
        driver->runUntilIdle();
    }
}

// A screen adopting the rotation interface answers the toolkit with the same overrides, so a
// phone turns only as the screen allows.
TEST_F(AppViewControllerHelpersTest, AnAutorotatingScreenAnswersTheToolkitAndTheRootAlike) {
    // Inherits the rotation methods from both bases, and a single override of each serves both.
    class Turning : public AppScreen, public zova::NUVAutorotateOverriding {
    public:
        Turning() : AppScreen("PlayerPage") {}
        bool shouldAutorotate() const override { return allowed; }
        // Portrait and landscape only. Upside-down portrait is left out so that the last check has
        // an orientation to refuse.
        unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait | InterfaceOrientationMask::Landscape; }
        bool allowed = false;
    };
    auto turning = std::make_shared<Turning>();
    show(turning);
    // One reference per base, so the same object is asked through each interface and the answers
    // can be compared.
    const zova::NUVAutorotateOverriding& asked = *turning;
    const ViewController& toolkit = *turning;
    EXPECT_FALSE(asked.shouldAutorotate());
    EXPECT_FALSE(toolkit.shouldAutorotate());
    // Landscape is in the mask, so the refusal comes from shouldAutorotate alone.
    EXPECT_FALSE(app->rotateDevice(InterfaceOrientation::LandscapeLeft));
    turning->allowed = true;
    EXPECT_EQ(asked.supportedInterfaceOrientations(), toolkit.supportedInterfaceOrientations());
    EXPECT_TRUE(app->rotateDevice(InterfaceOrientation::LandscapeLeft));
    driver->runUntilIdle();
    // Now the reverse: rotation is allowed, but the mask lacks this orientation. Both conditions
    // must hold for the device to turn.
    EXPECT_FALSE(app->rotateDevice(InterfaceOrientation::PortraitUpsideDown));
}

}  // namespace
