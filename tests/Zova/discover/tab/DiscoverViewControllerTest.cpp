/*
 * Checks the Discover screen with no data behind it: its title, its empty list and its bar items.
 * The title and list tests look at the controller directly, while the bar tests hand a new one to
 * barcontrols helpers, which use the fixture's window and driver. Every test builds its own
 * controller, so none relies on a view another test has loaded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"

namespace discoveruitest {
namespace {

using zova::DiscoverViewController;

class DiscoverViewControllerTest : public UITest {};

TEST_F(DiscoverViewControllerTest, ShowsAnEmptyListUnderTheLargeDiscoverTitle) {
    auto screen = std::make_shared<DiscoverViewController>();
    // Titled before its view loads, so a tab or a bar shows the title at once.
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->title(), "Discover");
    tabscreens::show(*window, *driver, screen);
    auto list = screen->collectionView();
    tabscreens::expectTitledList(*driver, screen, list, "Discover", true);
    EXPECT_EQ(list->numberOfSections(), 0u);
}

TEST_F(DiscoverViewControllerTest, TheListComesWithTheViewOnFirstAsking) {
    auto screen = std::make_shared<DiscoverViewController>();
    auto list = screen->collectionView();
    ASSERT_TRUE(list);
    // Nothing has put this screen in a window, so asking for the list is what must have loaded the
    // view.
    EXPECT_TRUE(screen->isViewLoaded());
    // A second call must return the same object, not a newly built list.
    EXPECT_EQ(screen->collectionView(), list);
}

TEST_F(DiscoverViewControllerTest, TheProfileButtonAtCompactWidthPresentsTheProfile) {
    barcontrols::expectProfileButtonPresentsTheProfile(*window, *driver, std::make_shared<DiscoverViewController>());
}

TEST_F(DiscoverViewControllerTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<DiscoverViewController>());
}

TEST_F(DiscoverViewControllerTest, LeavingPutsBackTheBarTintOfItsNavigationController) {
    barcontrols::expectBarTintRestoredWhenLeaving(*window, *driver, std::make_shared<DiscoverViewController>());
}

}  // namespace
}  // namespace discoveruitest
