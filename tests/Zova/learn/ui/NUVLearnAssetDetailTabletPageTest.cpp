/*
 * Checks the tablet page's header height, title band, filler row and column widths by reading them
 * back from the page, its table and its manager. Some tests use the page from showPage; others
 * make their own, to read its widths before it joins a window or to give it the modal's frame.
 * Column widths come in two stages, first from the device profile and then from the page's first
 * layout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetPageTestSupport.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerTavix.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"

namespace learnpagetest {
namespace {

using zova::NUVLearnAssetDetailCollectionViewCellUIManagerTavix;

class TabletAssetPageTest : public AssetPageTest {
protected:
    void SetUp() override {
        AssetPageTest::SetUp();
        useTablet();
    }
    // Reads page_, so the tests call it after showPage. Null means the page has another kind of
    // manager.
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCellUIManagerTavix> tabletManager() const {
        return std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCellUIManagerTavix>(page_->uiManager());
    }
};

TEST_F(TabletAssetPageTest, TheHeaderHeightFollowsTheModalFlagAndTheWindow) {
    auto page = showPage(storeAsset({.id = 7600}));
    ASSERT_TRUE(tabletManager());
    struct Case {
        const char* name;
        double windowWidth;
        bool modal;
        double header;
        double spacing;
    } cases[] = {
        {"full screen", 0, false, 310, 0},
        {"the modal", 0, true, 355, 32},
        // A compact window: the header takes the window's width times 0.5619..., floored.
        {"compact window", 500, false, 280, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of 0 leaves the window alone. The loop never restores a changed size, so the
        // compact case comes last. At 500 wide, 500 * 0.5619 is 280.95, floored to 280.
        if (c.windowWidth > 0) driver_->resizeWindow({c.windowWidth, window_->bounds().height()});
        showPage(page->asset());
        page->setShownAsModalOnTavix(c.modal);
        driver_->runUntilIdle();
        EXPECT_EQ(page->uiManager()->verticalScreenSpacingTavix(), c.header);
        EXPECT_EQ(page->uiManager()->horizontalTableViewSpacing(), c.spacing);
        EXPECT_EQ(page->uiManager()->isShownAsModalOnTavix(), c.modal);
        // A rotation keeps the height the flag and the window give.
        page->resizeForRotation(window_->bounds().size);
        EXPECT_EQ(page->uiManager()->verticalScreenSpacingTavix(), c.header);
        // The title row is as tall as the header.
        driver_->runUntilIdle();
        EXPECT_EQ(page->tableView()->rectForRow(platform::IndexPath::forRow(0, 0)).height(), c.header);
    }
}

TEST_F(TabletAssetPageTest, TheBandDrawsTheTitleAndTheRowsLabelsAreInvisible) {
    // The task's title differs from the asset's, so the titleText check shows which one the
    // manager took.
    platform::Dictionary task{{"title", "Week 1: the floor"}, {"endDate", std::int64_t(1790000000000)}, {"isMandatory", false}};
    auto page = showPage(storeAsset({.id = 7700, .title = "Greeting guests"}), task);
    auto manager = tabletManager();
    ASSERT_TRUE(manager);
    auto row = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailTitleTableViewCell>(
        page->tableView()->cellForRow(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    // The row's labels are transparent but still hold the due date text and title font size that
    // the manager's are compared with.
    EXPECT_EQ(row->titleLabel()->alpha(), 0);
    EXPECT_EQ(row->dueDateLabel()->alpha(), 0);
    EXPECT_EQ(manager->titleText(), "Week 1: the floor");
    ASSERT_TRUE(manager->dueDateLabel());
    EXPECT_EQ(manager->dueDateLabel()->text(), row->dueDateLabel()->text());
    EXPECT_FALSE(manager->dueDateLabel()->isHidden());
    EXPECT_EQ(manager->titleFont().pointSize(), row->titleLabel()->font().pointSize());
}

TEST_F(TabletAssetPageTest, TheFillerIsFixedAndTheColumnWidthsComeFromTheProfile) {
    auto page = showPage(storeAsset({.id = 7800}));
    EXPECT_EQ(page->tableView()->rectForRow(platform::IndexPath::forRow(3, 0)).height(),
              NUVLearnAssetDetailCollectionViewCell::TabletFillerHeight);
    // Until the page's first layout the profile's widths, then the page's own width.
    auto fresh = NUVLearnAssetDetailCollectionViewCell::make();
    ASSERT_TRUE(fresh);
    // The frame is already 600 wide, but no layout has run outside a window, so the widths are
    // still the profile's 448 and 704. Layout then changes only the portrait one.
    fresh->setFrame({0, 0, 600, 800});
    fresh->initWithAsset(page->asset(), 0, nullptr, true);
    EXPECT_EQ(fresh->widthForPortrait(), 448);
    EXPECT_EQ(fresh->widthForLandscape(), 704);
    window_->addSubview(fresh);
    driver_->runUntilIdle();
    EXPECT_EQ(fresh->widthForPortrait(), 600);
    EXPECT_EQ(fresh->widthForLandscape(), 704);
}

TEST_F(TabletAssetPageTest, TheModalsColumnIsCentredUnderTheHeader) {
    auto page = NUVLearnAssetDetailCollectionViewCell::make();
    ASSERT_TRUE(page);
    page->setFrame({84, 212, 600, 600});
    window_->addSubview(page);
    page->initWithAsset(storeAsset({.id = 7950}), 0, nullptr, true);
    // The flag and both widths are set before resizeForRotation, which gets the modal's size
    // rather than the window's.
    page->setShownAsModalOnTavix(true);
    page->setWidthForPortrait(600);
    page->setWidthForLandscape(600);
    page->resizeForRotation({600, 600});
    driver_->runUntilIdle();
    auto table = page->tableView();
    ASSERT_TRUE(table);
    // The modal's spacing of 32 comes off each side: 600 - 2 * 32 = 536.
    EXPECT_EQ(table->frame().width(), 536);
    // The page's own full-width pins give way to the manager's column.
    EXPECT_EQ(table->frame().origin.x, 32);
}

TEST_F(TabletAssetPageTest, TheLargeTabletsColumnIsWider) {
    // Replaces the tablet chosen in SetUp, and comes before initWithAsset so that the page is
    // configured under the larger profile. The page never joins a window, so the widths read are
    // the profile's: 648 instead of 448, and 990 instead of 704.
    useTablet(platform::DeviceProfile::tablet12_9());
    auto fresh = NUVLearnAssetDetailCollectionViewCell::make();
    ASSERT_TRUE(fresh);
    fresh->initWithAsset(storeAsset({.id = 7900}), 0, nullptr, true);
    EXPECT_EQ(fresh->widthForPortrait(), 648);
    EXPECT_EQ(fresh->widthForLandscape(), 990);
}

}  // namespace
}  // namespace learnpagetest
