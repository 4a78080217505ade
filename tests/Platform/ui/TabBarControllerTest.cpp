/*
 * Checks a tab bar controller by the order in which its children, its delegate and a capture hook
 * are called, and by the description, pixels and frames of what it shows. Screens, delegate and
 * hook append to one shared log, so comparing a single vector shows how their calls interleave.
 * Taps go through the container driver and ask the delegate first, whereas setSelectedIndex
 * changes the selection without asking. Later tests replace the list of tabs, move a child to
 * another controller, and follow the bar as it slides away and back with a navigation stack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ContainerLoggingScreen.hpp"
#include "Platform/ui/testing/ContainerDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/TabBarControllerDelegate.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "UITestFixture.hpp"

namespace ui_tabbarcontrollertest {

using namespace platform;
using zovatest::ContainerLoggingScreen;

// Writes into the same log as the screens, so that its calls can be placed among their appearance
// calls. Tabs are told apart by title alone.
class Delegate : public TabBarControllerDelegate {
public:
    explicit Delegate(std::vector<std::string>& log) : log_(log) {}
    // The question is logged before the answer is worked out, so a refused tap still leaves its
    // should-select line.
    bool tabBarControllerShouldSelect(TabBarController&, ViewController& controller) override {
        log_.push_back("should-select " + controller.title());
        return !refused.contains(controller.title());
    }
    void tabBarControllerDidSelect(TabBarController&, ViewController& controller) override {
        log_.push_back("did-select " + controller.title());
    }
    // Titles to turn down. It starts empty, so every tab may be selected until a test fills it.
    std::set<std::string> refused;

private:
    // A reference, so the vector has to outlive the delegate.
    std::vector<std::string>& log_;
};

class TabBarControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        containers = std::make_unique<ContainerDriver>(*driver);
        // The hook has its own prefix in the log, which keeps its did-select apart from the
        // delegate's line for the same tap.
        TabBar::didSelectItemCapture().observe("", [this](Object&, TabBarItem* item) {
            log.push_back("hook did-select " + item->title());
        });
        tabs->setViewControllers({discover, forYou, search});
        tabs->setDelegate(delegate);
        window->setRootViewController(tabs);
        driver->runUntilIdle();
        // Drops what was logged while the tabs were first installed, so that a test's log begins
        // with its own first action.
        log.clear();
    }
    // Returns the description from the prefix to the end of that line, without whatever stands
    // before it. On the last line no newline is found, and the huge count that results makes
    // substr stop at the end of the text. A missing prefix gives back the whole description, so
    // the failed comparison prints it.
    std::string line(const std::string& prefix) {
        auto text = describe(*window);
        auto at = text.find(prefix);
        if (at == std::string::npos) return "(no line " + prefix + " in)\n" + text;
        return text.substr(at, text.find('\n', at) - at);
    }
    // Has to stay above the screens and the delegate, whose initialisers are handed it: members
    // are built in the order of declaration and destroyed in reverse, so the log exists before
    // them and goes after them.
    std::vector<std::string> log;
    std::shared_ptr<ContainerLoggingScreen> discover = std::make_shared<ContainerLoggingScreen>("Discover", log);
    std::shared_ptr<ContainerLoggingScreen> forYou = std::make_shared<ContainerLoggingScreen>("For You", log);
    std::shared_ptr<ContainerLoggingScreen> search = std::make_shared<ContainerLoggingScreen>("Search", log);
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>(log);
    std::unique_ptr<ContainerDriver> containers;
};

TEST_F(TabBarControllerTest, ATapSelectsThroughShouldSelectAlsoForTheSelectedTab) {
    EXPECT_EQ(discover->appearance(), ViewController::Appearance::Appeared) << "the first tab shows";
    EXPECT_EQ(forYou->appearance(), ViewController::Appearance::Disappeared) << "only the selected tab appears";

    ASSERT_TRUE(containers->selectTab("For You")) << containers->lastFailure();
    // The delegate is asked before anything moves. Both will calls come before both did calls, the
    // leaving screen first in each pair, and did-select follows only when the switch is complete,
    // with the hook last.
    EXPECT_EQ(log, (std::vector<std::string>{"should-select For You", "Discover viewWillDisappear", "For You viewWillAppear",
                                             "Discover viewDidDisappear", "For You viewDidAppear", "did-select For You",
                                             "hook did-select For You"}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->selectedViewController(), forYou);
    EXPECT_EQ(discover->viewIfLoaded()->superview(), nullptr) << "the tab left leaves the screen";
    EXPECT_EQ(forYou->tabBarController(), tabs);

    log.clear();
    ASSERT_TRUE(containers->selectTab(1));
    EXPECT_EQ(log, (std::vector<std::string>{"should-select For You", "did-select For You", "hook did-select For You"}))
        << "the selected tab is asked again, without appearance calls";

    log.clear();
    delegate->refused = {"Search"};
    // True although the tab is refused: the result says that the tap was made, not that the
    // selection changed.
    ASSERT_TRUE(containers->selectTab("Search"));
    EXPECT_EQ(log, (std::vector<std::string>{"should-select Search"})) << "a refused tab changes nothing";
    EXPECT_EQ(tabs->selectedViewController(), forYou);
    // The buttons are checked besides the controller, since a refused tap must not leave the bar
    // marking a tab that is not shown.
    EXPECT_TRUE(tabs->tabBar()->buttonFor(*forYou->tabBarItem())->isSelected());
    EXPECT_FALSE(tabs->tabBar()->buttonFor(*search->tabBarItem())->isSelected());

    log.clear();
    tabs->setSelectedIndex(0);
    EXPECT_EQ(log, (std::vector<std::string>{"For You viewWillDisappear", "Discover viewWillAppear",
                                             "For You viewDidDisappear", "Discover viewDidAppear"}))
        << "a selection in code asks nobody";
    EXPECT_FALSE(containers->selectTab("Profile"));
}

TEST_F(TabBarControllerTest, TheSelectionAndBadgesShowInDescribeAndTheBarFades) {
    tabs->setSelectedIndex(1);
    forYou->tabBarItem()->setBadgeValue("3");
    driver->runUntilIdle();
    EXPECT_EQ(line("Tabs"), R"(Tabs selected=1 ["Discover","For You" badge="3","Search"])");
    auto badge = tabs->tabBar()->badgeFor(*forYou->tabBarItem());
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "3");
    // Drawn at scale 1, one pixel to a point, so that positions in the bar can index the bitmap
    // directly below.
    auto drawn = snapshot(*tabs->tabBar(), 1);
    ASSERT_NE(drawn, nullptr);
    // The picture is written out only when the variable names a folder; no check depends on it.
    if (const char* folder = std::getenv("ZOVA_UI_SNAPSHOTS"))
        if (auto png = drawn->pngData()) std::ofstream(std::string(folder) + "/tabbar.png", std::ios::binary)
                                            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    // Four points in from the badge's left edge at half its height, converted to the bar's
    // coordinates because the bar is what was drawn.
    Point centre = badge->convertPoint({4, badge->bounds().midY()}, tabs->tabBar().get());
    // Four bytes to a pixel and rows without padding: in a bitmap 400 wide, the point (210, 10)
    // starts at byte (10 * 400 + 210) * 4 = 16840.
    const auto* pixel = drawn->rgba().data() + (std::size_t(centre.y) * drawn->width() + std::size_t(centre.x)) * 4;
    EXPECT_GT(pixel[0], 200) << "a red badge at the item's top right";
    EXPECT_LT(pixel[1], 60);
    forYou->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_EQ(line("Tabs"), R"(Tabs selected=1 ["Discover","For You","Search"])");
    EXPECT_TRUE(tabs->view()->isKindOf("View"));
    EXPECT_TRUE(forYou->tabBarItem()->isKindOf("BarItem"));

    Rect bar = tabs->tabBar()->frame();
    EXPECT_EQ(bar.maxY(), window->bounds().height());
    // The bar reaches down to the window's edge, so its height is the fixed part plus the bottom
    // safe area.
    EXPECT_EQ(bar.height(), TabBar::Height + window->safeAreaInsets().bottom);
    EXPECT_EQ(forYou->view()->frame().maxY(), bar.minY()) << "the tab's view ends at the bar";

    View::animate(1, [&] { tabs->tabBar()->setAlpha(0); });
    advance(0.5);
    // The value on its way is found in the presentation layer. The limits of 0.1 and 0.9 are wide
    // so that the check does not depend on the exact animation curve.
    EXPECT_GT(tabs->tabBar()->layer()->presentation()->opacity(), 0.1);
    EXPECT_LT(tabs->tabBar()->layer()->presentation()->opacity(), 0.9);
    advance(1);
    EXPECT_EQ(describe(*window).find("TabStrip"), std::string::npos) << "a faded bar is not on screen";
    EXPECT_FALSE(containers->selectTab("Search"));
}

TEST_F(TabBarControllerTest, NewControllersKeepTheSelectionWhenItStaysAndEachChildItsParent) {
    auto profile = std::make_shared<ContainerLoggingScreen>("Profile", log);
    struct Case {
        std::vector<std::shared_ptr<ViewController>> next;
        std::shared_ptr<ViewController> selected;
        std::size_t index;
    };
    // Starts from the last tab, so that the first case can tell a selection kept by controller
    // from one kept by index: Search goes from index 2 to index 0 in a list of two.
    tabs->setSelectedIndex(2);
    // The cases run in turn on the same controller, each starting from the list the one before it
    // left. The last empties the list, which has to give NoSelection and not index 0.
    const Case cases[] = {
        {{search, discover}, search, 0},            // the selected stays, at its new index
        {{profile, discover}, profile, 0},          // it went: the first is selected
        {{}, nullptr, TabBarController::NoSelection},
    };
    for (auto& c : cases) {
        // Copied before the replacement, to find out afterwards which controllers have left.
        auto before = tabs->viewControllers();
        tabs->setViewControllers(c.next, true);
        EXPECT_EQ(tabs->selectedViewController(), c.selected);
        EXPECT_EQ(tabs->selectedIndex(), c.index);
        EXPECT_EQ(tabs->tabBar()->items().size(), c.next.size());
        // Only those missing from the new list must lose their parent. In the second case Search
        // goes, while Discover is in both lists and keeps its parent.
        for (auto& old : before)
            if (std::find(c.next.begin(), c.next.end(), old) == c.next.end()) {
                EXPECT_EQ(old->parent(), nullptr);
            }
        for (auto& now : c.next) EXPECT_EQ(now->parent(), tabs);
        if (c.selected) {
            EXPECT_EQ(c.selected->appearance(), ViewController::Appearance::Appeared);
        }
    }
    // The list is empty by now, so none may still count as appeared. For You was never selected
    // here and has kept the state it started in.
    for (auto& screen : {discover, forYou, search, profile})
        EXPECT_EQ(screen->appearance(), ViewController::Appearance::Disappeared) << screen->name();
}

TEST_F(TabBarControllerTest, ATabAnotherContainerTookStaysWithItWhenTheTabsAreRebuilt) {
    auto other = std::make_shared<TabBarController>();
    other->setViewControllers({discover});
    // Discover's view must already sit in the other controller before the rebuild, or the last
    // check could not show that the rebuild left it alone.
    ASSERT_EQ(other->view()->subviews().front(), discover->view());
    EXPECT_EQ(discover->parent(), other);
    // Discover was in this controller's list since SetUp. Dropping it here must not clear a parent
    // that is by now the other controller.
    tabs->setViewControllers({search});
    EXPECT_EQ(discover->parent(), other) << "rebuilding the tabs leaves a re-homed tab where it is";
    EXPECT_EQ(other->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{discover}));
    EXPECT_EQ(other->view()->subviews().front(), discover->view());
}

TEST_F(TabBarControllerTest, TheBarsDelegateSetterIsACapturePoint) {
    std::vector<TabBarDelegate*> seen;
    // Observed before the controller is created, since the first entry expected is the controller
    // making itself its bar's delegate.
    TabBar::delegateCapture().observe("TabStrip", [&](Object&, TabBarDelegate* d) { seen.push_back(d); });
    auto other = std::make_shared<TabBarController>();
    auto bar = other->tabBar();
    EXPECT_EQ(seen, (std::vector<TabBarDelegate*>{other.get()})) << "the controller is its bar's delegate";
    bar->setDelegate(nullptr);
    EXPECT_EQ(seen.back(), nullptr);
}

}  // namespace ui_tabbarcontrollertest

namespace ui_tabbarcontrollertest {

// A detail screen that hides the tab bar: it slides away with the push, stays away while screens
// above it come and go, and comes back with the pop that takes it off; a cancelled back swipe
// leaves it away.
TEST_F(TabBarControllerTest, AScreenThatHidesTheBottomBarTakesItAwayForAsLongAsItIsInTheStack) {
    auto root = std::make_shared<ContainerLoggingScreen>("Library", log);
    auto detail = std::make_shared<ContainerLoggingScreen>("Detail", log);
    detail->setHidesBottomBarWhenPushed(true);
    auto more = std::make_shared<ContainerLoggingScreen>("More", log);
    auto navigation = NavigationController::withRoot(root);
    // Discover, selected until now, is not in the new list, so the selection falls to the first
    // tab, the navigation.
    tabs->setViewControllers({navigation, forYou});
    driver->runUntilIdle();
    window->layoutIfNeeded();
    const double height = window->bounds().height();
    auto bar = tabs->tabBar();
    // Where the bar rests. The slide is measured against it, and the bar has to be back at exactly
    // this height after the final pop.
    const double barTop = bar->frame().minY();
    ASSERT_LT(barTop, height);
    EXPECT_DOUBLE_EQ(navigation->view()->frame().height(), barTop);

    navigation->pushViewController(detail, true);
    advance(NavigationController::PushDuration / 2);
    // The layer's position is its centre, so half the height is taken off to get the top edge: a
    // centre at 825 with a height of 50 gives 800.
    EXPECT_GT(bar->layer()->presentation()->position().y - bar->bounds().height() / 2, barTop) << "sliding down";
    EXPECT_FALSE(bar->isHidden());
    // With the half already run this makes one and a half durations, well past the end of the
    // push.
    advance(NavigationController::PushDuration);
    EXPECT_TRUE(tabs->isTabBarHiddenByPush());
    EXPECT_TRUE(bar->isHidden());
    // Once hidden, the bar is parked with its top edge at the window's bottom, just out of view.
    EXPECT_DOUBLE_EQ(bar->frame().minY(), height);
    EXPECT_DOUBLE_EQ(navigation->view()->frame().height(), height) << "the content takes the bar's room";
    EXPECT_EQ(describe(*window).find("TabStrip"), std::string::npos) << describe(*window);

    // This screen does not ask for the bar to be hidden itself, and popping it must not bring the
    // bar back.
    navigation->pushViewController(more, true);
    advance(1);
    navigation->popViewController(true);
    advance(1);
    EXPECT_TRUE(tabs->isTabBarHiddenByPush()) << "the detail is still in the stack";

    // Another tab has its own stack, and the bar; back on this one it is away again.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(bar->isHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(bar->isHidden());

    // Cleared so that a Library viewWillAppear found below can only come from the swipe.
    log.clear();
    EXPECT_FALSE(driver->dragBack(60, 0)) << "a short swipe is cancelled";
    advance(1);
    EXPECT_NE(std::find(log.begin(), log.end(), "Library viewWillAppear"), log.end()) << "the pop had begun";
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_TRUE(tabs->isTabBarHiddenByPush());
    EXPECT_TRUE(bar->isHidden());

    navigation->popViewController(true);
    advance(1);
    EXPECT_FALSE(tabs->isTabBarHiddenByPush());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->frame().minY(), barTop);
    EXPECT_DOUBLE_EQ(navigation->view()->frame().height(), barTop);

    // The detail taken off by the pop is pushed once more. No time is advanced before the check,
    // as there is no slide to wait for.
    navigation->pushViewController(detail, false);
    EXPECT_TRUE(bar->isHidden()) << "at once without animation";
}

}  // namespace ui_tabbarcontrollertest
