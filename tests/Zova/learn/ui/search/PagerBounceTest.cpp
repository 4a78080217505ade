/*
 * Pushes a real pager inside a tab bar and a navigation controller, and samples the movement at
 * the start of the slide, halfway, just past its end and after everything has settled. The amounts
 * passed to the driver's advance place each check in its phase, so checks and advances cannot be
 * reordered freely. The same steps run for both layout directions, which differ in the side the
 * pager comes from and in whether the tab bar moves along.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagerbouncetest {

using platform::Device;
using zova::NUVLearnAssetDetailViewController;

// The real pager pushed the way the asset lists push it: their navigation controller's delegate
// hands out the bounce, and the pager's pagination hint starts when the slide is over.
class PagerBounceTest : public pagertest::PagerTest {
protected:
    // The layout direction belongs to the shared current device and would outlive the test, so it
    // is put back after the right-to-left case. The tab bar controller is released before the base
    // tear-down.
    void TearDown() override {
        Device::current().setLayoutDirection(Device::LayoutDirection::LeftToRight);
        tabs_.reset();
        PagerTest::TearDown();
    }
    // Builds the whole hierarchy around a new pager with three assets. The delegate has to be set
    // before the animated push, since it supplies the transition. The first idle run puts the
    // hierarchy in the window, and the second lets the push begin without using up its duration.
    // Returns null if no pager could be made.
    std::shared_ptr<NUVLearnAssetDetailViewController> pushPager(std::int64_t firstID, std::int64_t categoryID) {
        addAssets(firstID, 3, categoryID);
        auto pager = makePager([categoryID](NUVLearnAssetDetailViewController& p) { p.setPrincipalCategoryID(categoryID); });
        if (!pager) return nullptr;
        root_ = std::make_shared<platform::ViewController>();
        navigation_ = platform::NavigationController::withRoot(root_);
        navigation_->setDelegate(delegate_);
        tabs_ = std::make_shared<platform::TabBarController>();
        tabs_->setViewControllers({navigation_});
        window_->setRootViewController(tabs_);
        driver_->runUntilIdle();
        navigation_->pushViewController(pager, true);
        driver_->runUntilIdle();
        return pager;
    }
    // Reads the presentation layer, which holds the value in flight. During an animation the
    // view's own transform may already be the final one.
    static double shownX(const platform::View& view) { return view.layer()->presentation()->transform().affine().tx; }

    // Owned by the fixture, so the delegate stays alive for the whole test whatever the navigation
    // controller does with its reference.
    std::shared_ptr<zova::NUVNavigationControllerDelegate> delegate_ = std::make_shared<zova::NUVNavigationControllerDelegate>();
    std::shared_ptr<platform::TabBarController> tabs_;
};

TEST_F(PagerBounceTest, ThePushSlidesThePagerInThenItsHintNudgesThePagesOnce) {
    struct Case {
        const char* what;
        Device::LayoutDirection direction;
        double from;  // the pager's start, in widths
        bool tabBarMoves;
        // Each direction has its own asset ids and category, so the second pager does not pick up
        // the first one's assets and still has three pages.
        std::int64_t firstID, categoryID;
    };
    const Case cases[] = {
        {"left to right", Device::LayoutDirection::LeftToRight, 1, false, 9101, 901},
        {"right to left", Device::LayoutDirection::RightToLeft, -1, true, 9201, 902},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the push, so that the slide starts under this case's direction.
        Device::current().setLayoutDirection(c.direction);
        auto pager = pushPager(c.firstID, c.categoryID);
        ASSERT_TRUE(pager);
        EXPECT_EQ(pageIDs(*pager).size(), 3u);
        ASSERT_TRUE(pager);
        const double width = navigation_->view()->bounds().width();
        // At the start the pager is a full width away: to the right of its place for a factor of
        // 1, to the left for -1.
        EXPECT_NEAR(shownX(*pager->view()), c.from * width, 1);
        driver_->advance(zova::NUVLearnAssetDetailBounceAnimator::Duration / 2);
        // Halfway through, the tab bar has a shift to the right only in the right-to-left case.
        EXPECT_EQ(shownX(*tabs_->tabBar()) > 0, c.tabBarMoves);
        auto grid = pager->collectionView();
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->transform().isIdentity()) << "no hint during the slide";
        // Together the two steps come to Duration + 0.01, just past the end of the slide and early
        // enough to catch the nudge before it returns to rest.
        driver_->advance(zova::NUVLearnAssetDetailBounceAnimator::Duration / 2 + 0.01);
        EXPECT_EQ(navigation_->topViewController(), pager);
        EXPECT_TRUE(pager->view()->transform().isIdentity());
        EXPECT_TRUE(tabs_->tabBar()->transform().isIdentity());
        EXPECT_FALSE(grid->transform().isIdentity()) << "the hint's nudge started as the slide ended";
        driver_->settle();
        EXPECT_TRUE(grid->transform().isIdentity()) << "the pages end where they were";
        EXPECT_FALSE(navigation_->delegate()) << "the bounce serves the push only";

        // Away and back: no second hint.
        auto other = std::make_shared<platform::ViewController>();
        navigation_->pushViewController(other, false);
        driver_->runUntilIdle();
        navigation_->popViewController(false);
        driver_->runUntilIdle();
        // The first hint was already visible 0.01 after the slide, so 0.05 is long enough for a
        // second one to show if it were started.
        driver_->advance(0.05);
        EXPECT_TRUE(grid->transform().isIdentity());
        // Takes this case's hierarchy off the window before the next case builds its own.
        window_->setRootViewController(nullptr);
        driver_->settle();
    }
}

}  // namespace pagerbouncetest
