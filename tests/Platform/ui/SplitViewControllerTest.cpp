/*
 * Puts a two-column split controller in the test window and checks which columns show, where they
 * stand and what calls follow as the window turns, narrows and widens. The fixture wraps a menu
 * screen in a navigation controller as the primary and uses a content screen as the secondary. The
 * screens and a scripted delegate write to one shared log, so an expected list fixes the order of
 * calls across them. Tests set the delegate's fields, then turn or resize the window, then compare
 * modes, frames, parents and log. SetUp clears the log once the split is on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContainerLoggingScreen.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/SplitViewControllerDelegate.hpp"
#include "UITestFixture.hpp"

namespace ui_splitviewcontrollertest {

using namespace platform;
using zovatest::ContainerLoggingScreen;

// A delegate whose answers are plain public fields, read at the moment of the call, so a test can
// change an answer between two steps. The calls that move or show screens are logged; the target
// mode and the orientations are answered silently and so add nothing to the exact log comparisons.
class Delegate : public SplitViewControllerDelegate {
public:
    explicit Delegate(std::vector<std::string>& log) : log_(log) {}
    SplitDisplayMode targetDisplayModeForAction(SplitViewController&) override { return target; }
    // Returning true lets the secondary go when the split collapses; returning false leaves it to
    // the split, which then pushes it onto a navigation primary or keeps it aside. The line is
    // logged before the answer, so it comes ahead of the secondary's own parent and appearance
    // calls.
    bool collapseSecondaryOntoPrimary(SplitViewController&, ViewController& secondary, ViewController&) override {
        log_.push_back("collapse " + secondary.title());
        return discards;
    }
    // A null answer leaves the split to find the secondary itself, as when the content comes back
    // out of the navigation stack. The primary's title in the log tells which primary the split
    // had when it asked.
    std::shared_ptr<ViewController> separateSecondaryFromPrimary(SplitViewController&, ViewController& primary) override {
        log_.push_back("separate from " + primary.title());
        return separated;
    }
    std::optional<unsigned> supportedInterfaceOrientations(const SplitViewController&) override { return orientations; }
    bool showViewController(SplitViewController&, const std::shared_ptr<ViewController>& controller, Object*) override {
        log_.push_back("show " + controller->title());
        return handlesShow;
    }
    // Records the collapsed state as seen from inside the callback. The tests expect "no" here:
    // the split already reports itself expanded when it asks for the primary. A null answer keeps
    // the current primary.
    std::shared_ptr<ViewController> primaryViewControllerForExpanding(SplitViewController& split) override {
        log_.push_back(std::string("expanding, collapsed ") + (split.isCollapsed() ? "yes" : "no"));
        return expandingPrimary;
    }
    bool handlesShow = false;
    std::shared_ptr<ViewController> expandingPrimary;
    SplitDisplayMode target = SplitDisplayMode::Automatic;
    bool discards = true;
    std::shared_ptr<ViewController> separated;
    // Left empty, the split answers with its own default, which the tests expect to be the mask of
    // all orientations.
    std::optional<unsigned> orientations;

private:
    // Held by reference, so the vector must outlive the delegate; the fixture declares its log
    // ahead of it for that reason.
    std::vector<std::string>& log_;
};

class SplitViewControllerTest : public UITest {
protected:
    // The tablet profile is applied before the split becomes the root, so it first appears in a
    // wide window with both columns. Equal minimum and maximum widths pin the primary at 320,
    // which lets the tests compare whole frames. The calls made by this first showing are cleared
    // away at the end.
    void SetUp() override {
        UITest::SetUp();
        driver->applyProfile(DeviceProfile::tablet());
        split->setViewControllers({navigation, content});
        split->setMinimumPrimaryColumnWidth(320);
        split->setMaximumPrimaryColumnWidth(320);
        split->setDelegate(delegate);
        window->setRootViewController(split);
        driver->runUntilIdle();
        log.clear();
    }
    // Cuts the split's line out of the window's text description, from the word "Split" to the end
    // of that line. With no such word it returns the whole text, so a failed comparison prints
    // what was on screen. On a last line without a newline the length runs past the end and substr
    // stops at the end of the text.
    std::string splitLine() {
        auto text = describe(*window);
        auto at = text.find("Split");
        return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
    }
    // Sends the item's action directly, so the mode can be toggled while the item sits in no bar.
    // The idle run lets the layout settle before frames are read.
    void toggle() {
        (void)split->displayModeButtonItem()->send();
        driver->runUntilIdle();
    }
    // Members are built in this order, and the order matters: the screens and the delegate take a
    // reference to the log, and the navigation controller needs the menu as its root.
    std::vector<std::string> log;
    std::shared_ptr<ContainerLoggingScreen> menu = std::make_shared<ContainerLoggingScreen>("Menu", log);
    std::shared_ptr<NavigationController> navigation = NavigationController::withRoot(menu);
    std::shared_ptr<ContainerLoggingScreen> content = std::make_shared<ContainerLoggingScreen>("Content", log);
    std::shared_ptr<SplitViewController> split = std::make_shared<SplitViewController>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>(log);
};

// The first orientation comes round again at the end, which checks that the hidden layout returns
// after the columns have stood side by side. A hidden primary keeps its 320 width and is parked at
// x -320, just off the left edge.
TEST_F(SplitViewControllerTest, OnATabletItStandsBesideInLandscapeAndIsHiddenInPortraitThePrimary320Wide) {
    struct Case {
        InterfaceOrientation orientation;
        SplitDisplayMode mode;
        const char* line;
        double primaryX, secondaryX;
    };
    const Case cases[] = {
        {InterfaceOrientation::Portrait, SplitDisplayMode::PrimaryHidden, "Split hidden", -320, 0},
        {InterfaceOrientation::LandscapeLeft, SplitDisplayMode::PrimaryBeside, "Split beside", 0, 320},
        {InterfaceOrientation::Portrait, SplitDisplayMode::PrimaryHidden, "Split hidden", -320, 0},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(driver->rotate(c.orientation)) << driver->lastFailure();
        SCOPED_TRACE(c.line);
        Rect bounds = window->bounds();
        EXPECT_EQ(split->displayMode(), c.mode);
        EXPECT_EQ(splitLine(), c.line);
        EXPECT_EQ(navigation->view()->frame(), (Rect{c.primaryX, 0, 320, bounds.height()}));
        // The secondary takes what the primary leaves: from x 0 over the whole width when the
        // primary is hidden, from x 320 and 320 narrower when it stands beside.
        EXPECT_EQ(content->view()->frame(), (Rect{c.secondaryX, 0, bounds.width() - c.secondaryX, bounds.height()}));
        EXPECT_FALSE(split->isCollapsed());
    }
    EXPECT_EQ(split->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{navigation, content}));
    EXPECT_EQ(content->splitViewController(), split);
    EXPECT_EQ(menu->splitViewController(), split) << "found through the navigation controller";
}

// The rows depend on one another, since each toggle starts from the mode the row before it left.
// From hidden, the first automatic answer gives overlay and the second goes back to hidden; then
// the delegate's explicit answers are taken as they are, even beside in portrait.
TEST_F(SplitViewControllerTest, TheDisplayModeActionTogglesThroughTheDelegatesTargetMode) {
    struct Case {
        SplitDisplayMode answer;
        SplitDisplayMode after;
    };
    // Portrait: the split's own toggle overlays and hides; the delegate's answer wins when it gives one.
    const Case cases[] = {
        {SplitDisplayMode::Automatic, SplitDisplayMode::PrimaryOverlay},
        {SplitDisplayMode::Automatic, SplitDisplayMode::PrimaryHidden},
        {SplitDisplayMode::PrimaryBeside, SplitDisplayMode::PrimaryBeside},
        {SplitDisplayMode::PrimaryHidden, SplitDisplayMode::PrimaryHidden},
    };
    for (auto& c : cases) {
        delegate->target = c.answer;
        toggle();
        EXPECT_EQ(split->displayMode(), c.after) << int(c.answer);
    }
    EXPECT_EQ(split->preferredDisplayMode(), SplitDisplayMode::Automatic) << "a toggle leaves the preferred mode";

    delegate->target = SplitDisplayMode::PrimaryOverlay;
    toggle();
    EXPECT_EQ(splitLine(), "Split overlay");
    EXPECT_EQ(navigation->view()->frame().minX(), 0);
    EXPECT_EQ(content->view()->frame(), window->bounds()) << "the overlay covers the content";
    // The overlay came from a toggle while the preferred mode stayed automatic, so the turn drops
    // it and landscape picks beside.
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside) << "a new size goes back to the preferred mode";

    split->setPreferredDisplayMode(SplitDisplayMode::PrimaryHidden);
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryHidden);
}

// Checks the item first as an object, then through a real bar. Its target and action name must
// lead back to the split, because that is the route a tap takes.
TEST_F(SplitViewControllerTest, TheDisplayModeItemIsOneBarItemTargetingTheSplitAndATapInABarToggles) {
    auto item = split->displayModeButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(split->displayModeButtonItem(), item) << "the same item every time";
    EXPECT_EQ(item->target(), split);
    EXPECT_EQ(item->action().name, SplitViewController::DisplayModeActionName);
    EXPECT_TRUE(split->respondsToAction(item->action().name));

    // The item goes into the menu's navigation bar, which is in view once the primary stands
    // beside the content. The accessibility label is the name the tap looks it up by.
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    ASSERT_EQ(split->displayMode(), SplitDisplayMode::PrimaryBeside);
    item->setAccessibilityLabel("Sidebar");
    menu->navigationItem()->setLeftBarButtonItem(item);
    driver->runUntilIdle();
    delegate->target = SplitDisplayMode::PrimaryHidden;
    ASSERT_TRUE(driver->tapBarItem("Sidebar")) << driver->lastFailure();
    driver->runUntilIdle();
    EXPECT_EQ(split->displayMode(), SplitDisplayMode::PrimaryHidden);
    EXPECT_EQ(splitLine(), "Split hidden");
}

// Follows one collapse and one expansion with whole-log comparisons, so an extra call from the
// menu, a missing call or a changed order fails the test.
TEST_F(SplitViewControllerTest, ACompactWidthCollapsesWithTheDelegatesAnswerAndRegularSeparates) {
    // The delegate lets the secondary go: it leaves for good.
    delegate->discards = true;
    driver->resizeWindow({320, 1024});
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_EQ(splitLine(), "Split collapsed");
    EXPECT_EQ(log, (std::vector<std::string>{"collapse Content", "Content willMoveToParent(none)",
                                             "Content viewWillDisappear", "Content viewDidDisappear",
                                             "Content didMoveToParent(none)"}));
    EXPECT_EQ(split->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{navigation}));
    EXPECT_EQ(navigation->view()->frame(), window->bounds()) << "the primary fills the window";
    EXPECT_EQ(split->childViewControllerForStatusBarStyle(), navigation);

    log.clear();
    auto fresh = std::make_shared<ContainerLoggingScreen>("Fresh", log);
    delegate->separated = fresh;
    driver->resizeWindow({768, 1024});
    EXPECT_FALSE(split->isCollapsed());
    // The text after "separate from " is empty because the navigation controller was given no
    // title; the menu's title does not stand in for it. No primary was offered for expanding, so
    // the navigation controller stays.
    EXPECT_EQ(log, (std::vector<std::string>{"expanding, collapsed no", "separate from ", "Fresh willMoveToParent", "Fresh viewWillAppear",
                                             "Fresh viewDidAppear", "Fresh didMoveToParent"}));
    EXPECT_EQ(split->secondaryViewController(), fresh);
    EXPECT_EQ(splitLine(), "Split hidden");
}

// With the delegate declining, the collapsed stack becomes menu, content, and then detail on top.
// Expanding takes the content back as the secondary and leaves the menu alone in the stack; the
// detail above the content goes off screen with it and does not become the secondary.
TEST_F(SplitViewControllerTest, WithoutTheDelegatesCollapseTheSecondaryIsPushedOntoANavigationPrimaryAndComesBack) {
    delegate->discards = false;
    driver->resizeWindow({320, 1024});
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_EQ(navigation->topViewController(), content);
    EXPECT_EQ(content->appearance(), ViewController::Appearance::Appeared) << "still on screen, in the stack";
    EXPECT_EQ(menu->appearance(), ViewController::Appearance::Disappeared);

    auto detail = std::make_shared<ContainerLoggingScreen>("Detail", log);
    split->showDetailViewController(detail, nullptr);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), detail) << "collapsed, a detail is pushed";

    log.clear();
    driver->resizeWindow({768, 1024});
    advance(1);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(split->secondaryViewController(), content);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{menu}));
    EXPECT_EQ(content->parent(), split);
    EXPECT_EQ(content->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(menu->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(detail->appearance(), ViewController::Appearance::Disappeared);
}

// The log is compared straight after the call, with no idle run, so the whole exchange must finish
// inside it. The old and new screens alternate: both are told of the parent change, then both
// begin and end their appearance change, and the closing parent calls come last.
TEST_F(SplitViewControllerTest, ADetailReplacesTheSecondaryWithBalancedCallsAndTheDelegateAnswersOrientations) {
    auto detail = std::make_shared<ContainerLoggingScreen>("Detail", log);
    split->showDetailViewController(detail, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Content willMoveToParent(none)", "Detail willMoveToParent",
                                             "Content viewWillDisappear", "Detail viewWillAppear",
                                             "Content viewDidDisappear", "Detail viewDidAppear",
                                             "Content didMoveToParent(none)", "Detail didMoveToParent"}));
    EXPECT_EQ(split->secondaryViewController(), detail);
    EXPECT_EQ(split->childViewControllerForStatusBarStyle(), detail);
    EXPECT_EQ(split->supportedInterfaceOrientations(), InterfaceOrientationMask::All);
    delegate->orientations = InterfaceOrientationMask::Portrait;
    EXPECT_EQ(split->supportedInterfaceOrientations(), InterfaceOrientationMask::Portrait);
}

// Covers collapsing without a delegate. A plain primary has no stack to push onto, and a secondary
// that is itself a navigation controller is not pushed into another one; in both cases the split
// still holds both controllers.
TEST_F(SplitViewControllerTest, OnAPhoneItShowsCollapsed) {
    driver->applyProfile(DeviceProfile::phone());
    EXPECT_TRUE(split->isCollapsed());
    auto other = std::make_shared<SplitViewController>();
    other->setViewControllers({std::make_shared<ContainerLoggingScreen>("A", log), std::make_shared<ContainerLoggingScreen>("B", log)});
    window->setRootViewController(other);
    driver->runUntilIdle();
    EXPECT_TRUE(other->isCollapsed()) << "a split that first shows in a compact width";
    EXPECT_EQ(other->viewControllers().size(), 2u) << "a plain primary keeps the secondary aside";

    // Two navigation controllers, as the tabs' screens come: the secondary waits aside, whole.
    auto inner = NavigationController::withRoot(std::make_shared<ContainerLoggingScreen>("Inner", log));
    auto third = std::make_shared<SplitViewController>();
    third->setViewControllers({NavigationController::withRoot(std::make_shared<ContainerLoggingScreen>("Outer", log)), inner});
    window->setRootViewController(third);
    driver->runUntilIdle();
    EXPECT_TRUE(third->isCollapsed());
    EXPECT_EQ(third->secondaryViewController(), inner);
    EXPECT_EQ(inner->parent(), third);
    EXPECT_EQ(inner->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Inner viewWillAppear"), 0) << "it never started to show";
    // The inner stack kept its place as a child of the split while collapsed, so a wide window can
    // show it again without anyone handing it back.
    driver->applyProfile(DeviceProfile::tablet());
    EXPECT_FALSE(third->isCollapsed());
    EXPECT_EQ(inner->appearance(), ViewController::Appearance::Appeared) << "back on screen when it separates";
}

// Runs the four pairings of a delegate that handles the call or not with a navigation or a plain
// primary. The delegate is asked in all of them; unhandled, a navigation primary pushes the screen
// and a plain primary is replaced by it.
TEST_F(SplitViewControllerTest, ShowingInThePrimaryColumnAsksTheDelegateFirst) {
    struct Case {
        const char* name;
        bool handles;
        bool navigationPrimary;
        // What then shows in the primary column: the navigation's top, or the primary itself.
        const char* shownInPrimary;
    };
    const Case cases[] = {
        {"handled, navigation", true, true, "Menu"},
        {"handled, plain", true, false, "Plain"},
        {"not handled, navigation", false, true, "Shown"},
        {"not handled, plain", false, false, "Shown"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto plain = std::make_shared<ContainerLoggingScreen>("Plain", log);
        auto stack = NavigationController::withRoot(std::make_shared<ContainerLoggingScreen>("Menu", log));
        std::shared_ptr<ViewController> primary = c.navigationPrimary ? std::shared_ptr<ViewController>(stack) : plain;
        // The split is shared by all rounds, so a fresh primary and the same content are set again
        // to undo what the round before changed.
        split->setViewControllers({primary, content});
        // Later rounds are already in landscape, so a split that stands beside is accepted even if
        // the turn reports false.
        ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft) || split->displayMode() == SplitDisplayMode::PrimaryBeside);
        driver->runUntilIdle();
        log.clear();
        delegate->handlesShow = c.handles;
        auto shown = std::make_shared<ContainerLoggingScreen>("Shown", log);
        split->showViewController(shown, nullptr);
        advance(1);
        // Stops here on an empty log, since front() on an empty vector is undefined.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "show Shown");
        auto top = c.navigationPrimary ? stack->topViewController() : split->primaryViewController();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->title(), c.shownInPrimary);
        EXPECT_EQ(split->secondaryViewController(), content) << "the secondary column is left alone";
        // This is the one pairing where the primary itself changes hands, so both sides are
        // checked: the new screen joins the split and appears, and the old one loses its parent
        // and disappears.
        if (!c.handles && !c.navigationPrimary) {
            EXPECT_EQ(shown->parent(), split);
            EXPECT_EQ(shown->appearance(), ViewController::Appearance::Appeared);
            EXPECT_EQ(plain->appearance(), ViewController::Appearance::Disappeared);
            EXPECT_EQ(plain->parent(), nullptr);
            EXPECT_EQ(shown->view()->frame().minX(), 0) << "placed as the primary";
        }
        if (c.handles) {
            EXPECT_EQ(shown->parent(), nullptr) << "nothing shown when the delegate dealt with it";
        }
    }
}

// The collapse lets the content go, so on expanding both columns come from the delegate. The log
// must name the new stack in the separate call, which proves the primary was swapped before the
// secondary was asked for.
TEST_F(SplitViewControllerTest, ExpandingTakesTheDelegatesPrimaryBeforeAskingForTheSecondary) {
    delegate->discards = true;
    driver->resizeWindow({320, 1024});
    ASSERT_TRUE(split->isCollapsed());
    auto other = NavigationController::withRoot(std::make_shared<ContainerLoggingScreen>("Other", log));
    other->setTitle("OtherStack");
    delegate->expandingPrimary = other;
    delegate->separated = std::make_shared<ContainerLoggingScreen>("Fresh", log);
    log.clear();
    driver->resizeWindow({1024, 768});
    advance(1);
    EXPECT_FALSE(split->isCollapsed());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "expanding, collapsed no");
    EXPECT_EQ(std::count(log.begin(), log.end(), "separate from OtherStack"), 1) << "asked with the new primary";
    EXPECT_EQ(split->primaryViewController(), other);
    EXPECT_EQ(split->secondaryViewController(), delegate->separated);
    EXPECT_EQ(navigation->parent(), nullptr) << "the former primary is let go";
    EXPECT_EQ(menu->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(other->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(other->view()->frame(), (Rect{0, 0, 320, 768}));

    // The same primary given again changes nothing.
    log.clear();
    driver->resizeWindow({320, 1024});
    driver->resizeWindow({1024, 768});
    EXPECT_EQ(split->primaryViewController(), other);
    EXPECT_EQ(std::count(log.begin(), log.end(), "OtherStack willMoveToParent(none)"), 0);
}

// The width is the fraction of the window's width, held between the minimum and maximum. At a
// width of 1024, for example, 0.5 gives 512, cut to 400 by the maximum, and 0.1 gives 102.4,
// raised to 250 by the minimum. A fraction of 2 stops at the full width, and an automatic fraction
// gives the default width.
TEST_F(SplitViewControllerTest, APreferredWidthFractionIsAShareOfTheWidthWithinTheLimits) {
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    // Read after the turn, because the expected values in the table are computed from it.
    const double width = window->bounds().width();
    struct Case {
        double fraction, minimum, maximum;
        double expected;
    };
    const Case cases[] = {
        {0.32, SplitViewController::AutomaticDimension, SplitViewController::AutomaticDimension, 0.32 * width},
        {0.5, SplitViewController::AutomaticDimension, SplitViewController::AutomaticDimension, 0.5 * width},
        {0.5, SplitViewController::AutomaticDimension, 400, 400},
        {0.1, 250, SplitViewController::AutomaticDimension, 250},
        {2, SplitViewController::AutomaticDimension, SplitViewController::AutomaticDimension, width},
        {SplitViewController::AutomaticDimension, SplitViewController::AutomaticDimension,
         SplitViewController::AutomaticDimension, SplitViewController::DefaultPrimaryColumnWidth},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        // All three settings are written in every round, which also replaces the fixture's fixed
        // 320, so no limit carries over from the row before.
        split->setMinimumPrimaryColumnWidth(c.minimum);
        split->setMaximumPrimaryColumnWidth(c.maximum);
        split->setPreferredPrimaryColumnWidthFraction(c.fraction);
        driver->runUntilIdle();
        EXPECT_DOUBLE_EQ(split->primaryColumnWidth(), c.expected);
        EXPECT_DOUBLE_EQ(navigation->view()->frame().width(), c.expected);
        EXPECT_DOUBLE_EQ(content->view()->frame().minX(), c.expected) << "the secondary beside it";
    }
    split->setMinimumPrimaryColumnWidth(SplitViewController::AutomaticDimension);
    split->setMaximumPrimaryColumnWidth(SplitViewController::AutomaticDimension);
    split->setPreferredPrimaryColumnWidthFraction(0.32);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::Portrait));
    // Portrait would hide the primary in automatic mode, so beside is asked for by name.
    split->setPreferredDisplayMode(SplitDisplayMode::PrimaryBeside);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(navigation->view()->frame().width(), 0.32 * window->bounds().width()) << "follows the new width";
}

}  // namespace ui_splitviewcontrollertest
