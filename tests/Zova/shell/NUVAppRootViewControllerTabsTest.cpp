/*
 * Checks which navigation structure the root controller builds: three tabs on a phone or a
 * narrowed tablet, the split view alone at regular tablet width, and how screens move between the
 * two when the window is resized. The tests work on the fixture's root, window and driver and on
 * the shared session, whose syncing, sign-in and mode flags steer the arrangement and the profile
 * tab's title. Rearranging and retitling may finish later on the main queue, so the driver is
 * usually run before results are read. The remaining tests cover tab taps, lookup by tab type and
 * the navigation data source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace roottabstest {
namespace {

using platform::Size;
using zova::NUVAppRootViewController;

class NUVAppRootViewControllerTabsTest : public roottest::RootControllerTest {
protected:
    // A tablet window narrowed below the regular width, and back to the full screen.
    void narrow() { driver->resizeWindow({600, 1024}); driver->settle(); }
    // Only the width differs between the two sizes, 600 against 768 at the same height of 1024, so
    // the width class alone changes. Settling lets the new arrangement finish before a test reads
    // it. The tests call useTablet() before either helper.
    void widen() { driver->resizeWindow({768, 1024}); driver->settle(); }
};

TEST_F(NUVAppRootViewControllerTabsTest, APhoneShowsDiscoverForYouAndSearchWithDiscoverSelected) {
    presentMainScreen();
    ASSERT_EQ(root->viewControllers().size(), 3u);
    EXPECT_EQ(tab(0), root->discoverNavigationController());
    EXPECT_EQ(tab(1), root->forYouNavigationController());
    EXPECT_EQ(tab(2), root->searchNavigationController());
    EXPECT_EQ(root->selectedIndex(), 0u);
    EXPECT_FALSE(root->tabBar()->isHidden());
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"Discover", "For You", "Search"}));
    // Each tab's glyph, drawn in the bar's tint.
    for (const auto& item : root->tabBar()->items()) {
        ASSERT_TRUE(item->image()) << item->title();
        EXPECT_TRUE(item->image()->isTemplate()) << item->title();
    }
    // Each tab holds its own screen; the other three exist behind the tabs.
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::DiscoverViewController>(root->discoverNavigationController()->viewControllers().front()));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::ForYouViewController>(root->forYouViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::SearchViewController>(root->searchViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::SavedContentsViewController>(root->savedContentsViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::AchievementBadgesListVC>(root->achievementsViewController()));
    // These two have navigation controllers of their own, which must exist and yet be absent from
    // the tab list.
    for (const auto& other : {root->savedContentsNavigationController(), root->achievementsNavigationController()}) {
        ASSERT_TRUE(other);
        EXPECT_EQ(std::find(root->viewControllers().begin(), root->viewControllers().end(), other),
                  root->viewControllers().end());
    }
    // The tab screens' bars show large titles over a clear bar: Discover's home look is a clear
    // bar throughout, the others' a clear edge.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tab(i));
        ASSERT_TRUE(navigation);
        auto bar = navigation->navigationBar();
        EXPECT_TRUE(bar->prefersLargeTitles());
        // Discover carries its clear colour in the standard appearance and has no separate edge
        // appearance, so it must skip the checks below, which require one.
        if (i == 0) {
            EXPECT_EQ(bar->standardAppearance().backgroundColor, platform::Color::clear());
            EXPECT_FALSE(bar->scrollEdgeAppearance());
            continue;
        }
        ASSERT_TRUE(bar->scrollEdgeAppearance());
        EXPECT_EQ(bar->scrollEdgeAppearance()->backgroundColor, platform::Color::clear());
    }
    EXPECT_TRUE(driver->findByText("Discover")) << driver->lastFailure();
}

TEST_F(NUVAppRootViewControllerTabsTest, ArrangingAgainKeepsTheScreensAndTheirStacks) {
    presentMainScreen();
    auto discover = root->discoverViewController();
    // An extra screen above the root one shows that the whole stack is carried over, not just its
    // first screen.
    auto pushed = std::make_shared<platform::ViewController>();
    root->discoverNavigationController()->pushViewController(pushed, false);
    // Holding the old controller keeps it alive, so the new one cannot land at the same address
    // and make the inequality below fail by chance.
    auto oldNavigation = root->discoverNavigationController();
    root->configureNavigationForCurrentTraits();
    driver->settle();
    EXPECT_NE(root->discoverNavigationController(), oldNavigation);
    EXPECT_EQ(root->discoverViewController(), discover);
    EXPECT_EQ(root->discoverNavigationController()->viewControllers(),
              (std::vector<std::shared_ptr<platform::ViewController>>{discover, pushed}));
    // The pushed screen's link to its parent has to follow the move; a link to the old controller
    // would send later pushes and pops to a stack that is no longer shown.
    EXPECT_EQ(pushed->navigationController(), root->discoverNavigationController());
    EXPECT_EQ(tab(0), root->discoverNavigationController());
}

TEST_F(NUVAppRootViewControllerTabsTest, ARegularWidthTabletShowsOnlyTheSplitView) {
    useTablet();
    presentMainScreen();
    ASSERT_TRUE(root->tavixSplitViewController());
    EXPECT_TRUE(showsSplitOnly());
    EXPECT_TRUE(root->tabBar()->isHidden());
    auto split = root->tavixSplitViewController();
    EXPECT_EQ(split->className(), "Zova.RootSplitViewControllerTavix");
    // The root itself feeds the split view. The cast turns it into a pointer to the data source
    // interface, so that both sides of the comparison point to the same base.
    EXPECT_EQ(split->navigationDataSource().get(), static_cast<zova::VestraNavigationDataSource*>(root.get()));
    // The menu's screens all have a root screen to show.
    for (const auto& navigation : {root->savedContentsNavigationController(), root->achievementsNavigationController(),
                                   root->searchNavigationController(), root->discoverNavigationController(),
                                   root->forYouNavigationController()})
        EXPECT_FALSE(navigation->viewControllers().empty());
}

// Narrowed to the compact width, the tabs come back with the tab of the screen the split view
// showed (an achievements screen comes back on top of For You).
TEST_F(NUVAppRootViewControllerTabsTest, NarrowingATabletSelectsTheTabOfTheSplitViewsScreen) {
    enum class Shown { None, Discover, ForYou, Search, Achievements };
    struct Case {
        Shown shown;
        std::size_t index;
    };
    // With nothing shown the first tab is chosen. Achievements has no tab of its own, which is why
    // it shares index 1 with For You.
    const Case cases[] = {{Shown::None, 0}, {Shown::Discover, 0}, {Shown::ForYou, 1}, {Shown::Search, 2}, {Shown::Achievements, 1}};
    useTablet();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.shown));
        // Both holders let go of the previous root, so the row starts with fresh stacks and a
        // split view that has not yet been given a screen by the test.
        root.reset();
        window->setRootViewController(nullptr);
        presentMainScreen();
        ASSERT_TRUE(showsSplitOnly());
        std::shared_ptr<platform::ViewController> shown;
        if (c.shown == Shown::Discover) shown = root->discoverViewController();
        if (c.shown == Shown::ForYou) shown = root->forYouViewController();
        if (c.shown == Shown::Search) shown = root->searchViewController();
        if (c.shown == Shown::Achievements) shown = root->achievementsViewController();
        // Sets the split view's screen directly instead of going through its menu; for None the
        // pointer is still null.
        root->tavixSplitViewController()->setPresentedSupplementaryViewController(shown);
        narrow();
        ASSERT_EQ(root->viewControllers().size(), 3u);
        EXPECT_FALSE(root->tabBar()->isHidden());
        EXPECT_EQ(root->selectedIndex(), c.index);
        if (c.shown == Shown::Achievements) {
            // The very same screen object moves over: For You's stack becomes its own screen plus
            // this one, the parent link follows, and the achievements controller is left empty,
            // since a screen belongs to one stack at a time.
            EXPECT_EQ(root->forYouNavigationController()->viewControllers(),
                      (std::vector<std::shared_ptr<platform::ViewController>>{root->forYouViewController(), shown}));
            EXPECT_EQ(shown->navigationController(), root->forYouNavigationController());
            EXPECT_TRUE(root->achievementsNavigationController()->viewControllers().empty());
        }
        // Going back to regular width also prepares the next row, which expects the split view
        // alone as soon as the main screen is presented.
        widen();
        EXPECT_TRUE(showsSplitOnly());
    }
}

TEST_F(NUVAppRootViewControllerTabsTest, AnAchievementsScreenOnTopOfForYouIsPoppedWhenTheSplitViewComes) {
    useTablet();
    // Narrowing before the main screen is presented makes the test start from tabs, so that the
    // split view arrives through a later change of size.
    narrow();
    presentMainScreen();
    ASSERT_EQ(root->viewControllers().size(), 3u);
    root->setSelectedIndex(1);
    // A list made here, not the one the root built, so its removal cannot depend on being the
    // root's own achievements screen.
    auto pushed = std::make_shared<zova::AchievementBadgesListVC>(std::make_shared<platform::FlowLayout>());
    root->forYouNavigationController()->pushViewController(pushed, false);
    driver->settle();
    widen();
    EXPECT_TRUE(showsSplitOnly());
    EXPECT_EQ(root->forYouNavigationController()->viewControllers(),
              (std::vector<std::shared_ptr<platform::ViewController>>{root->forYouViewController()}));
    // The split view's menu still needs a screen to show for achievements, so that stack must not
    // end up empty.
    EXPECT_FALSE(root->achievementsNavigationController()->viewControllers().empty());
}

// While a sync runs or nobody is signed in, a change of size class leaves the arrangement alone.
TEST_F(NUVAppRootViewControllerTabsTest, SizeClassChangesWhileSyncingOrSignedOutChangeNothing) {
    for (bool syncing : {true, false}) {
        SCOPED_TRACE(syncing ? "syncing" : "signed out");
        useTablet();
        // The round before ended at 768 wide, so the window is narrowed again before the new root
        // is presented.
        narrow();
        root.reset();
        window->setRootViewController(nullptr);
        // Signing in comes before presenting because the tabs have to be there first; the sync or
        // the sign-out follows once they are, leaving the resize as the one thing under test.
        signIn();
        presentMainScreen();
        auto tabs = root->viewControllers();
        ASSERT_EQ(tabs.size(), 3u);
        if (syncing) zova::NUVAppSession::sharedSession().setSyncing(true);
        else zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        widen();
        // Comparing the whole list, not its size, shows that the same controllers are still
        // installed and were not rebuilt.
        EXPECT_EQ(root->viewControllers(), tabs);
        EXPECT_FALSE(root->tabBar()->isHidden());
        // The session is shared between rounds, and a sync still running would keep the next round
        // from getting its tabs.
        zova::NUVAppSession::sharedSession().setSyncing(false);
    }
}

// Before the main screen is presented, neither the window's first traits, nor a change of size
// class, nor a training switch builds the tabs.
TEST_F(NUVAppRootViewControllerTabsTest, NothingIsArrangedBeforeTheMainScreen) {
    useTablet();
    // Makes the root without presenting the main screen, which is the state this test is about.
    makeRoot();
    narrow();
    widen();
    root->changeTrainingMode(true);
    // A training switch does its work later on the main queue, so without this run the empty
    // results below would prove nothing about it.
    driver->runUntilIdle();
    EXPECT_TRUE(root->viewControllers().empty());
    EXPECT_FALSE(root->discoverViewController());
    EXPECT_FALSE(root->tavixSplitViewController());
}

TEST_F(NUVAppRootViewControllerTabsTest, WhileSyncingTheTabsAreNotInstalled) {
    // The flag has to be set before presenting, because it is the installing of the tabs during
    // presentation that it holds back.
    zova::NUVAppSession::sharedSession().setSyncing(true);
    presentMainScreen();
    EXPECT_TRUE(root->viewControllers().empty());
    // The screens are built all the same.
    EXPECT_TRUE(root->discoverNavigationController());
}

// The split view's screen decides the tab only while the first tab is selected. For You is its
// screen throughout: with index 2 selected the arrangement keeps 2, and with index 0 it moves to
// 1, the tab of For You.
TEST_F(NUVAppRootViewControllerTabsTest, ASelectedTabOtherThanTheFirstStays) {
    presentMainScreen();
    root->setSelectedIndex(2);
    root->tavixSplitViewController()->setPresentedSupplementaryViewController(root->forYouViewController());
    root->configureNavigationForCurrentTraits();
    EXPECT_EQ(root->selectedIndex(), 2u);
    root->setSelectedIndex(0);
    root->configureNavigationForCurrentTraits();
    EXPECT_EQ(root->selectedIndex(), 1u);
}

// Reselecting a tab's screen takes its list back to the top; choosing another tab does not.
TEST_F(NUVAppRootViewControllerTabsTest, TappingTheSelectedTabAgainScrollsItsListToTheTop) {
    class ManyItems : public platform::GridViewDataSource {
    public:
        // Enough items to make the list scroll well past the offset used below: at three to a row,
        // 60 items of 100 by 100 fill 20 rows, 2000 high before spacing.
        std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 60; }
        std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
            return grid.dequeueReusableCell("cell", path);
        }
    };
    presentMainScreen();
    auto discover = std::dynamic_pointer_cast<zova::DiscoverViewController>(root->discoverViewController());
    auto search = std::dynamic_pointer_cast<zova::SearchViewController>(root->searchViewController());
    ASSERT_TRUE(discover && search);
    // Search's plain list takes many items (Discover lays out only its own sections).
    auto items = std::make_shared<ManyItems>();
    auto list = search->collectionView();
    list->registerCell<platform::GridCell>("cell");
    std::dynamic_pointer_cast<platform::FlowLayout>(list->collectionViewLayout())->setItemSize({100, 100});
    list->setDataSource(items);
    auto tabBar = root->tabBar();
    // The button is looked up through the screen's own tab bar item, so the test does not depend
    // on the order of the buttons.
    auto searchButton = tabBar->buttonFor(*search->tabBarItem());
    ASSERT_TRUE(searchButton);
    // The first tap merely selects Search. The tap that should scroll comes later, when the tab is
    // already selected.
    ASSERT_TRUE(driver->tap(searchButton));
    advance(1);
    ASSERT_EQ(root->selectedIndex(), 2u);
    // A standard bar, as when the large title has scrolled away: the helper leaves a large one
    // where it is.
    root->searchNavigationController()->navigationBar()->setPrefersLargeTitles(false);
    driver->settle();
    // Moves the list away from the top, so that the second tap has a distance to scroll back.
    list->setContentOffset({0, 900});
    driver->settle();
    ASSERT_TRUE(driver->tap(searchButton));
    // The scroll is animated.
    advance(1);
    double bar = root->searchNavigationController()->navigationBar()->frame().height();
    // The top is a negative offset made of the bar's height, the adjusted top inset and a gap of
    // 8. A bar 44 high with an inset of 10 would give -62.
    EXPECT_DOUBLE_EQ(list->contentOffset().y, -(bar + list->adjustedContentInset().top + 8));
    EXPECT_EQ(root->selectedIndex(), 2u);

    // Another tab is just selected.
    list->setContentOffset({0, 900});
    // The list was moved to 900 again just before, so a scroll wrongly set off by choosing another
    // tab would show up in the offset.
    ASSERT_TRUE(driver->tap(tabBar->buttonFor(*discover->tabBarItem())));
    advance(1);
    EXPECT_EQ(root->selectedIndex(), 0u);
    EXPECT_EQ(list->contentOffset().y, 900);
}

// Mode titles of the profile tab's item: each mode's title with "!", and back.
TEST_F(NUVAppRootViewControllerTabsTest, ModeSwitchesRetitleTheProfileTab) {
    using Switch = void (NUVAppRootViewController::*)(bool);
    // The switch is a pointer to a member function, so one loop body can turn each mode on and off
    // again on the same root.
    struct Case {
        Switch change;
        const char* title;
    };
    const Case cases[] = {
        {&NUVAppRootViewController::changeTrainingMode, "Training"},
        {&NUVAppRootViewController::changeStagingMode, "Staging"},
        {&NUVAppRootViewController::changeViewAsMode, "View As"},
    };
    presentMainScreen();
    // A plain controller is enough here, since the titles are written to its tab bar item whether
    // or not it is one of the tabs.
    root->profileVC = std::make_shared<platform::ViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ((*root).*c.change)(true);
        // Asynchronous: nothing before the main queue turns.
        EXPECT_FALSE(root->profileVC->tabBarItem()->badgeValue());
        driver->runUntilIdle();
        EXPECT_EQ(root->profileVC->tabBarItem()->title(), c.title);
        EXPECT_EQ(root->profileVC->tabBarItem()->badgeValue(), "!");
        ((*root).*c.change)(false);
        // The mode must be fully off before the next row, because an earlier mode wins over a
        // later one: Training left on would hide the title of Staging.
        driver->runUntilIdle();
        EXPECT_EQ(root->profileVC->tabBarItem()->title(), "Profile");
        EXPECT_FALSE(root->profileVC->tabBarItem()->badgeValue());
    }
    // The tabs are still those of the phone after the training switch arranged them again.
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"Discover", "For You", "Search"}));
}

TEST_F(NUVAppRootViewControllerTabsTest, TheTitlesApplyOnlyTheFirstModeThatIsOn) {
    struct Case {
        bool training, staging, viewAs;
        const char* title;
        // No value means that the item must carry no badge at all, which is not the same as an
        // empty one.
        std::optional<std::string> badge;
    };
    // The order of precedence is Training, Staging, View As. The first two rows each have two
    // modes on and show which one wins; the last has none and falls back to the plain title.
    const Case cases[] = {
        {true, true, false, "Training", "!"},
        {false, true, true, "Staging", "!"},
        {false, false, true, "View As", "!"},
        {false, false, false, "Profile", std::nullopt},
    };
    presentMainScreen();
    root->profileVC = std::make_shared<platform::ViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto& session = zova::NUVAppSession::sharedSession();
        session.setTrainingMode(c.training);
        setStaging(c.staging);
        setViewAs(c.viewAs);
        // Lets work that the setters may have queued finish first, so that it cannot overwrite the
        // stale values written next.
        driver->runUntilIdle();
        // Stale values make sure that the title and the badge read below were written by
        // updateTabBarItemTitles() and are not left over from the row before.
        root->profileVC->tabBarItem()->setTitle("stale");
        root->profileVC->tabBarItem()->setBadgeValue(std::nullopt);
        root->updateTabBarItemTitles();
        driver->runUntilIdle();
        EXPECT_EQ(root->profileVC->tabBarItem()->title(), c.title);
        EXPECT_EQ(root->profileVC->tabBarItem()->badgeValue(), c.badge);
    }
}

TEST_F(NUVAppRootViewControllerTabsTest, TabTypesWithoutAScreenOnTheTabBarAreNotFound) {
    presentMainScreen();
    // The largest signed 64-bit number, written out so that a change to the constant makes the
    // test fail. No real position can collide with it.
    constexpr std::int64_t notFound = 9223372036854775807;
    EXPECT_EQ(NUVAppRootViewController::TabNotFound, notFound);
    // Covers -1 as well, so a type outside the known ones gives the same answer as one that has no
    // tab.
    for (std::int64_t type : {0, 1, 2, 3, 4, 5, -1}) EXPECT_EQ(root->indexForTabType(type), notFound) << type;
    // A screen that is not a tab is not found either; one that is answers its position.
    root->profileVC = std::make_shared<platform::ViewController>();
    EXPECT_EQ(root->indexForTabType(NUVAppRootViewController::TabTypeProfile), notFound);
    // The lookup answers the position of the assigned controller among the tabs, so borrowing the
    // second and third tabs for profile and events must give 1 and 2.
    root->profileVC = tab(1);
    root->eventsVC = tab(2);
    EXPECT_EQ(root->indexForTabType(NUVAppRootViewController::TabTypeProfile), 1);
    EXPECT_EQ(root->indexForTabType(NUVAppRootViewController::TabTypeEvents), 2);
    EXPECT_EQ(root->indexForTabType(NUVAppRootViewController::TabTypeProgram), notFound);
    // These types stay unfound even though the bar has tabs at positions 0 and 1: a type is not a
    // tab index.
    EXPECT_EQ(root->indexForTabType(0), notFound);
    EXPECT_EQ(root->indexForTabType(1), notFound);
}

TEST_F(NUVAppRootViewControllerTabsTest, TheNavigationDataSourceAnswersTheScreensAndTheirControllers) {
    presentMainScreen();
    const std::pair<std::shared_ptr<platform::ViewController>, std::shared_ptr<platform::NavigationController>> pairs[] = {
        {root->discoverViewController(), root->discoverNavigationController()},
        {root->forYouViewController(), root->forYouNavigationController()},
        {root->searchViewController(), root->searchNavigationController()},
        {root->savedContentsViewController(), root->savedContentsNavigationController()},
        {root->achievementsViewController(), root->achievementsNavigationController()},
        {root->profileViewController(), root->profileNavigationController()},
    };
    for (const auto& [screen, navigation] : pairs) {
        ASSERT_TRUE(screen && navigation);
        // The screen has to be the bottom one of its controller's stack, the one that remains when
        // everything above it is popped.
        EXPECT_EQ(navigation->viewControllers().front(), screen);
        EXPECT_TRUE(std::dynamic_pointer_cast<zova::VestraNavigationController>(navigation));
    }
    // The profile screen comes from its own scene, and is no tab.
    EXPECT_EQ(root->profileViewController()->sceneIdentifier(), "SBIDProfileVC");
    EXPECT_EQ(std::find(root->viewControllers().begin(), root->viewControllers().end(), root->profileNavigationController()),
              root->viewControllers().end());
    // Neither of these screens has been presented at this point, so both accessors must answer
    // null.
    EXPECT_FALSE(root->presentedDeleteEnterpriseAppViewController());
    EXPECT_FALSE(root->presentedStorvexForceUpdateViewController());
}

}  // namespace
}  // namespace roottabstest
