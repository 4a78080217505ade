/*
 * Checks For You's list and large title when there is nothing to show, and runs the shared
 * bar-control checks on it: profile button, sidebar toggle and bar tint. Each test makes a new
 * screen and passes it to the helpers with the fixture's window and driver.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"

namespace foryouuitest {
namespace {

class ForYouViewControllerTest : public UITest {};

TEST_F(ForYouViewControllerTest, ShowsAnEmptyListUnderTheLargeForYouTitle) {
    auto screen = std::make_shared<zova::ForYouViewController>();
    EXPECT_EQ(screen->title(), "For You");
    tabscreens::show(*window, *driver, screen);
    auto list = screen->collectionView();
    // The list is fetched after the screen is shown and compared again at the end, so a getter
    // that built a new list on each call would fail.
    tabscreens::expectTitledList(*driver, screen, list, "For You", true);
    // Nothing to show means no sections, not sections without items.
    EXPECT_EQ(list->numberOfSections(), 0u);
    // The same list every time.
    EXPECT_EQ(screen->collectionView(), list);
}

TEST_F(ForYouViewControllerTest, TheProfileButtonAtCompactWidthPresentsTheProfile) {
    barcontrols::expectProfileButtonPresentsTheProfile(*window, *driver, std::make_shared<zova::ForYouViewController>());
}

TEST_F(ForYouViewControllerTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<zova::ForYouViewController>());
}

TEST_F(ForYouViewControllerTest, LeavingPutsBackTheBarTintOfItsNavigationController) {
    barcontrols::expectBarTintRestoredWhenLeaving(*window, *driver, std::make_shared<zova::ForYouViewController>());
}

}  // namespace
}  // namespace foryouuitest
