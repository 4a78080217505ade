/*
 * Shows the achievements list screen in a test window and checks its title, its empty grid, the
 * layout the grid uses and how the sidebar toggle follows the width.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"

namespace achievementslisttest {
namespace {

class AchievementBadgesListVCTest : public UITest {};

TEST_F(AchievementBadgesListVCTest, ShowsAnEmptyGridOnTheGivenFlowLayoutUnderItsTitle) {
    auto layout = std::make_shared<platform::FlowLayout>();
    auto screen = std::make_shared<zova::AchievementBadgesListVC>(layout);
    tabscreens::show(*window, *driver, screen);
    auto grid = screen->collectionView();
    tabscreens::expectTitledList(*driver, screen, grid, "Achievements", true);
    // The grid must hold the very layout object that was passed in, so a caller can go on
    // adjusting it.
    EXPECT_EQ(grid->collectionViewLayout(), layout);
    EXPECT_EQ(grid->numberOfSections(), 0u);
}

TEST_F(AchievementBadgesListVCTest, WithoutALayoutItMakesAFlowLayoutOfItsOwn) {
    auto screen = std::make_shared<zova::AchievementBadgesListVC>(nullptr);
    // The grid is available without showing the screen in a window. Its layout is checked by type,
    // since the screen made it and the test has no object to compare.
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout()));
}

TEST_F(AchievementBadgesListVCTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<zova::AchievementBadgesListVC>(nullptr));
}

}  // namespace
}  // namespace achievementslisttest
