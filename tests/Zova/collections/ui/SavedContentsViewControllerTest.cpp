#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"

namespace collectionsuitest {
namespace {

class SavedContentsViewControllerTest : public UITest {};

// Its navigation controller prefers large titles (the tabs rebuild every stack so), yet the
// saved-content title never shows large.
TEST_F(SavedContentsViewControllerTest, ShowsAnEmptyTableUnderAStandardTitle) {
    auto screen = std::make_shared<zova::SavedContentsViewController>();
    EXPECT_EQ(screen->title(), "Saved Content");
    tabscreens::show(*window, *driver, screen);
    auto table = screen->tableView();
    tabscreens::expectTitledList(*driver, screen, table, "Saved Content", false);
    // Nothing saved without a learner: its one section holds no rows.
    EXPECT_LE(table->numberOfSections(), 1u);
    EXPECT_EQ(table->numberOfSections() ? table->numberOfRows(0) : 0u, 0u);
}

TEST_F(SavedContentsViewControllerTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<zova::SavedContentsViewController>());
}

}  // namespace
}  // namespace collectionsuitest
