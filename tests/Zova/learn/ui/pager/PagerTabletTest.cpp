/*
 * Checks the pager on a tablet, both as a square form sheet and in full screen: page size, close
 * bar, and closing by a tap outside the sheet. The fixture switches to the tablet and observes the
 * modal's dismiss notification, collecting the ids it carries in dismissedIDs_. Tests show the
 * pager, drive taps, rotation and time through the driver, and let it run until idle before they
 * read sizes or notifications.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerTabletTest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        useTablet();
        dismissedIDs_.clear();
        dismissals_ = platform::NotificationCenter::defaultCenter().observe(
            NUVLearnAssetDetailViewController::ModalDismissNotification, nullptr, nullptr,
            [this](const platform::Notification& note) {
                const auto* info = note.userInfo.dictionary();
                const auto* id = info ? info->find("assetID") : nullptr;
                // A notification without a usable assetID is recorded as -1 rather than skipped,
                // so it still counts as a dismissal and fails the comparison with the expected id.
                dismissedIDs_.push_back(id ? id->integerValue().value_or(-1) : -1);
            });
    }
    void TearDown() override {
        // The observer captures this and is registered with the shared notification center, so it
        // is released before the base class takes the fixture apart.
        dismissals_ = {};
        PagerTest::TearDown();
    }
    // Stores assets 1 to 3 itself, so it suits one call per fixture. The default current asset, 2,
    // is the middle page.
    std::shared_ptr<NUVLearnAssetDetailViewController> showModal(std::uint64_t current = 2) {
        addAssets(1, 3);
        return showPager(
            [&](NUVLearnAssetDetailViewController& p) {
                p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3});
                p.setUseDisplayOrder(true);
                p.setCurrentAssetID(current);
            },
            Shown::TabletModal);
    }
    platform::Size itemSize(const NUVLearnAssetDetailViewController& pager) {
        auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(pager.collectionView()->collectionViewLayout());
        // Any other layout gives a zero size, so the size comparison fails instead of the test
        // crashing.
        return flow ? flow->itemSize() : platform::Size{};
    }
    // A window point inside the pager's view near its top right corner (its x and y swapped fall
    // outside the square in landscape), and one outside it.
    platform::Point inside(NUVLearnAssetDetailViewController& pager) {
        return pager.view()->convertPointToWindow({pager.view()->bounds().width() - 20, 20});
    }
    platform::Point outside(NUVLearnAssetDetailViewController& pager) {
        auto origin = pager.view()->convertPointToWindow({0, 0});
        // Halfway between the window's corner and the view's own: an origin of (100, 200) gives
        // (50, 100). It lies outside only while the view starts away from the window's top left
        // corner, as the centred sheet does.
        return {origin.x / 2, origin.y / 2};
    }

    platform::NotificationCenter::Observation dismissals_;
    std::vector<std::int64_t> dismissedIDs_;
};

TEST_F(PagerTabletTest, TheSquareModalHasSquarePagesWithoutTheCloseBarAndANonSquareSizeShowsIt) {
    auto pager = showModal();
    ASSERT_TRUE(pager);
    // showPager gives the form sheet this same side as its preferred content size, so the view's
    // width shows whether the sheet kept it.
    const double side = pager->tavixModalSquareSize();
    EXPECT_DOUBLE_EQ(pager->view()->bounds().width(), side);
    EXPECT_TRUE(itemSize(*pager) == (platform::Size{side, side}));
    ASSERT_TRUE(pager->topToolBar());
    EXPECT_TRUE(pager->topToolBar()->isHidden());
    EXPECT_DOUBLE_EQ(pager->topToolBarHeight()->constant(), NUVLearnAssetDetailViewController::TopToolBarHiddenHeight);

    // The sheet grows out of its square: the close bar comes.
    pager->view()->setFrame({0, 0, side, side + 100});
    pager->view()->layoutIfNeeded();
    driver_->runUntilIdle();
    EXPECT_FALSE(pager->topToolBar()->isHidden());
    // The constraint's constant is 0 while the bar shows and TopToolBarHiddenHeight while it is
    // hidden, so it must change along with isHidden.
    EXPECT_DOUBLE_EQ(pager->topToolBarHeight()->constant(), 0);
    ASSERT_EQ(pager->topToolBar()->items().size(), 1u);
}

TEST_F(PagerTabletTest, ATapOutsideClosesWithTheCurrentIDInBothOrientationsATapInsideOrUnderAnAlertDoesNot) {
    struct Case {
        const char* name;
        platform::InterfaceOrientation orientation;
    };
    for (const Case c : {Case{"portrait", platform::InterfaceOrientation::Portrait},
                         Case{"landscape", platform::InterfaceOrientation::LandscapeLeft}}) {
        SCOPED_TRACE(c.name);
        // Each orientation starts from a fresh fixture, which also empties dismissedIDs_ and
        // registers the observer again. On the first pass this replaces the one the framework has
        // just set up.
        TearDown();
        SetUp();
        auto pager = showModal(2);
        ASSERT_TRUE(pager);
        if (c.orientation != platform::InterfaceOrientation::Portrait) {
            // The rotation happens with the sheet already on screen, so tap positions have to be
            // worked out afterwards from the view's new place.
            ASSERT_TRUE(driver_->rotate(c.orientation));
            driver_->runUntilIdle();
        }
        ASSERT_TRUE(pager->tapBehindGR());
        // Inside the square: still shown.
        driver_->tapAt(inside(*pager));
        driver_->runUntilIdle();
        EXPECT_TRUE(root_->presentedViewController());
        EXPECT_TRUE(dismissedIDs_.empty());

        // Outside while an alert is over the pager: still shown.
        auto alert = platform::AlertDialog::make("Hold on", "An alert", platform::AlertDialog::Style::Alert);
        pager->present(alert, false);
        driver_->runUntilIdle();
        // The same kind of point closes the sheet further down once the alert is gone, so the
        // alert alone accounts for the difference.
        driver_->tapAt(outside(*pager));
        driver_->runUntilIdle();
        EXPECT_TRUE(dismissedIDs_.empty());
        alert->dismiss(false);
        driver_->runUntilIdle();

        driver_->tapAt(outside(*pager));
        // Gives the dismissal a second of driver time to complete before the presented controller
        // is checked.
        driver_->advance(1);
        driver_->runUntilIdle();
        EXPECT_FALSE(root_->presentedViewController());
        // One entry means that only the last tap posted the notification, and that it carried the
        // current asset's id.
        EXPECT_EQ(dismissedIDs_, (std::vector<std::int64_t>{2}));
    }
}

TEST_F(PagerTabletTest, FullScreenPagesTakeTheViewsSizeAndTheCloseBarStaysAway) {
    addAssets(1, 2);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{1, 2}); },
                           Shown::TabletFullScreen);
    ASSERT_TRUE(pager);
    driver_->advance(1);
    driver_->runUntilIdle();
    // Kept from before the rotation, as the reference for the width check at the end.
    const auto bounds = pager->view()->bounds();
    EXPECT_DOUBLE_EQ(itemSize(*pager).width, bounds.width());
    EXPECT_TRUE(pager->topToolBar()->isHidden());
    // In full screen there is nothing behind the pager to tap, so the recognizer that the modal
    // has is absent here.
    EXPECT_FALSE(pager->tapBehindGR());

    // Turned: the pages follow the new width.
    ASSERT_TRUE(driver_->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver_->advance(1);
    driver_->runUntilIdle();
    EXPECT_DOUBLE_EQ(itemSize(*pager).width, pager->view()->bounds().width());
    // Proves that the turn really widened the view; without it the preceding check could pass with
    // nothing changed.
    EXPECT_GT(pager->view()->bounds().width(), bounds.width());
}

}  // namespace
}  // namespace pagertest
