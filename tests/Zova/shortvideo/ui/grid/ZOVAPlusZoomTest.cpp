/*
 * Checks the zoom that opens the short-video pager from a thumbnail of the see-all grid, and the
 * slide that closes it. The tests tap a thumbnail or present the pager by hand, then stop the
 * clock part way and past the end to compare what is on screen. The helpers find the pager inside
 * the presented navigation controller and the growing still on top of its views. Order matters:
 * the main queue is drained so a transition starts, the clock is advanced, and the queue is
 * drained again before the end state is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "tests/Zova/shortvideo/ui/grid/GridTestSupport.hpp"

namespace zovapluszoomtest {
namespace {

using zova::ZOVAPlusViewControllerTransitionAnimator;

// The zoom from the see-all grid into the real pager: the grid is the owner, a tap the trigger.
class ZOVAPlusZoomTest : public gridtest::GridTest {
protected:
    using Animator = ZOVAPlusViewControllerTransitionAnimator;
    using Pager = zova::ZOVAPlusScrollPageViewController;

    // Registration is repeated for each test because any of them may run first or alone; its
    // result is dropped since a refusal only means an earlier test did it.
    void SetUp() override {
        GridTest::SetUp();
        (void)Pager::registerScreen();  // refused when already there
    }
    // 1 and 3 not viewed, 2 and 4 viewed.
    std::shared_ptr<zova::ZOVAPlusSeeAllViewController> grid() {
        // Entry 3 leaves viewed unset, which must count as not viewed. Order rises with the id, so
        // sorting by it keeps 1 to 4 in place.
        return show(make({{.id = 1, .order = 1, .viewed = false},
                          {.id = 2, .order = 2, .viewed = true},
                          {.id = 3, .order = 3},
                          {.id = 4, .order = 4, .viewed = true}}));
    }
    // Null when the grid hands back no cell for the row or one of another class.
    std::shared_ptr<zova::ZOVAPlusCell> thumbnail(zova::ZOVAPlusSeeAllViewController& screen, std::size_t row) {
        return std::dynamic_pointer_cast<zova::ZOVAPlusCell>(screen.gridView()->cellForItem(platform::IndexPath::forItem(row, 0)));
    }
    // The pager is expected as the first controller of the presented navigation stack. Nothing
    // presented, another kind of controller or an empty stack all give null, so callers assert
    // before using it.
    static std::shared_ptr<Pager> pagerOf(const std::shared_ptr<platform::ViewController>& presented) {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(presented);
        return navigation && !navigation->viewControllers().empty()
                   ? std::dynamic_pointer_cast<Pager>(navigation->viewControllers().front())
                   : nullptr;
    }
    // The still that grows: the image view the zoom lays over the pager's own views.
    static std::shared_ptr<platform::ImageView> snapshotIn(Pager& pager) {
        // Relies on the still being the last subview, the topmost one. When something else lies on
        // top the cast gives null.
        const auto& views = pager.view()->subviews();
        return views.empty() ? nullptr : std::dynamic_pointer_cast<platform::ImageView>(views.back());
    }
    // Reads the presentation layer, which holds the value on screen during an animation; the
    // view's own alpha may already be the final one.
    static double shownAlpha(platform::View& view) { return view.layer()->presentation()->opacity(); }
    static double shownBackgroundAlpha(platform::View& view) {
        auto colour = view.layer()->presentation()->backgroundColor();
        // A missing colour becomes -1, which no real alpha can be, so the near and greater-than
        // checks fail on it.
        return colour ? colour->a : -1;
    }
    static void expectOpaque(Pager& pager) {
        EXPECT_DOUBLE_EQ(shownAlpha(*pager.palmetBlackBackgroundView()), 1);
        EXPECT_DOUBLE_EQ(shownAlpha(*pager.backgroundVisualEffectView()), 1);
        EXPECT_DOUBLE_EQ(shownAlpha(*pager.collectionView()), 1);
    }
};

// The snapshot is dimmed exactly when the tapped thumbnail's own entry is viewed, also with a
// filter that changed the rows; the dark layer deepens from 0.6 to 0.8 while the still grows from
// the thumbnail's place with its corners kept; the pages appear when it ends.
TEST_F(ZOVAPlusZoomTest, TheTappedThumbnailGrowsIntoThePagerDimmedWhenItsEntryIsViewed) {
    // The filter holds option keys, turned into shown texts below; row is the position after
    // filtering, and entry is the id expected there.
    struct Case {
        const char* name;
        std::vector<const char*> filter;
        std::size_t row;
        std::int64_t entry;
        bool dimmed;
    };
    // The filtered cases are picked so that using the row in the full list would go wrong. Viewed
    // leaves 2 and 4, so row 0 is entry 2 and dimmed, while row 0 of the full list is entry 1, not
    // viewed. New leaves 1 and 3, so row 1 is entry 3 and not dimmed, while row 1 of the full list
    // is entry 2, which is viewed.
    const Case cases[] = {
        {"a new video", {}, 0, 1, false},
        {"a viewed video", {}, 1, 2, true},
        {"the first row of the viewed filter", {zova::ZOVAPlusSeeAllViewController::ViewedKey}, 0, 2, true},
        {"the first row of the new filter, sorted by order", {zova::ZOVAPlusSeeAllViewController::NewKey}, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = grid();
        std::vector<std::string> values;
        for (const char* key : c.filter) values.push_back(zova::ZOVAPlusSeeAllViewController::optionText(key));
        screen->applyFilterValues(values);
        // The filter reloads the grid in a later main-queue turn, so the queue and the layout must
        // both run before the cell is fetched; otherwise the tap could hit a thumbnail of the old
        // rows.
        driver->runUntilIdle();
        window->layoutIfNeeded();
        auto cell = thumbnail(*screen, c.row);
        ASSERT_TRUE(cell);
        // Measured before the tap, in window coordinates, to compare with the still's first frame.
        const auto from = cell->convertRect(cell->bounds(), nullptr);
        const double radius = cell->layer()->cornerRadius();
        // With square corners the later check that the radius holds would prove nothing.
        ASSERT_GT(radius, 0);

        ASSERT_TRUE(driver->tap(cell)) << driver->lastFailure();
        // Starts the transition without moving the clock, so everything up to the first advance is
        // read at time zero of the zoom.
        driver->runUntilIdle();
        auto pager = pagerOf(screen->presentedViewController());
        ASSERT_TRUE(pager);
        ASSERT_TRUE(pager->selectedIndex());
        // The index counts rows of the filtered list, which the pager receives in place of the
        // full one.
        EXPECT_EQ(*pager->selectedIndex(), static_cast<std::int64_t>(c.row));
        ASSERT_TRUE(pager->selectedContent());
        EXPECT_EQ(pager->selectedContent()->zovaPlusAsset->assetID(), c.entry);
        EXPECT_EQ(IDs(pager->zovaPlusAssetsAndRatings()), IDs(screen->filteredZovaPlusAssetsAndRatings()));
        EXPECT_FALSE(pager->delegate()) << "the grid does not listen to the pager";

        auto snapshot = snapshotIn(*pager);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->layer()->presentation()->frame(), from) << "it starts where the thumbnail is";
        EXPECT_DOUBLE_EQ(shownAlpha(*pager->collectionView()), 0) << "the pages wait for the still";
        EXPECT_DOUBLE_EQ(shownAlpha(*pager->backgroundVisualEffectView()), 0);
        // The dark layer is the still's only subview and is absent for a video not viewed. This
        // must stop the test on a mismatch, as front() below needs a subview.
        ASSERT_EQ(snapshot->subviews().size(), c.dimmed ? 1u : 0u);
        if (c.dimmed) {
            EXPECT_NEAR(shownBackgroundAlpha(*snapshot->subviews().front()), Animator::ViewedOverlayAlpha, 1e-9);
        }

        // 0.125 seconds falls inside the zoom, and the 0.15 added later makes 0.275, past its end.
        advance(0.125);
        EXPECT_DOUBLE_EQ(snapshot->layer()->presentation()->cornerRadius(), radius) << "the corners hold while it grows";
        EXPECT_GT(snapshot->layer()->presentation()->frame().width(), from.width());
        if (c.dimmed) {
            // Both bounds are strict, so the alpha has to be on its way: the start value or the
            // end value would fail.
            EXPECT_GT(shownBackgroundAlpha(*snapshot->subviews().front()), Animator::ViewedOverlayAlpha);
            EXPECT_LT(shownBackgroundAlpha(*snapshot->subviews().front()), Animator::ZoomedOverlayAlpha);
        }
        EXPECT_GT(shownAlpha(*pager->backgroundVisualEffectView()), 0);
        EXPECT_LT(shownAlpha(*pager->backgroundVisualEffectView()), 1);

        advance(0.15);
        driver->runUntilIdle();
        // The local pointer keeps the still alive after its removal, so its missing superview can
        // be checked.
        EXPECT_FALSE(snapshot->superview()) << "the pages take the still's place";
        expectOpaque(*pager);
        EXPECT_FALSE(pager->palmetBlackBackgroundView()->isHidden()) << "a phone shows its backdrop";
        EXPECT_EQ(screen->presentedViewController(), pager->navigationController());
        // Closed without animation so that the next case starts with no pager left over from this
        // one.
        screen->dismiss(false);
        driver->runUntilIdle();
    }
}

// A tablet keeps the phone backdrop hidden while the blurred one fades in.
TEST_F(ZOVAPlusZoomTest, ATabletKeepsThePhoneBackdropHidden) {
    // Set before the grid is made, so the grid and the pager are both laid out for the tablet from
    // the start.
    driver->applyProfile(platform::DeviceProfile::tablet());
    auto screen = grid();
    ASSERT_TRUE(driver->tap(thumbnail(*screen, 0))) << driver->lastFailure();
    driver->runUntilIdle();
    auto pager = pagerOf(screen->presentedViewController());
    ASSERT_TRUE(pager);
    // Checked at the start and again after the zoom, since the end of the transition could also
    // reveal the backdrop.
    EXPECT_TRUE(pager->palmetBlackBackgroundView()->isHidden());
    advance(0.3);
    driver->runUntilIdle();
    EXPECT_TRUE(pager->palmetBlackBackgroundView()->isHidden());
    EXPECT_DOUBLE_EQ(shownAlpha(*pager->backgroundVisualEffectView()), 1);
}

// Dismissing slides the pages down by the screen's height in a quarter second while the backdrops
// fade; the grid is as it was.
TEST_F(ZOVAPlusZoomTest, DismissingSlidesThePagesDownTheScreensHeight) {
    auto screen = grid();
    ASSERT_TRUE(driver->tap(thumbnail(*screen, 2))) << driver->lastFailure();
    driver->runUntilIdle();
    // The opening zoom has to be over before the dismissal, or the pages' resting frame and alphas
    // would be read in the middle of it.
    advance(0.3);
    driver->runUntilIdle();
    auto navigation = screen->presentedViewController();
    auto pager = pagerOf(navigation);
    ASSERT_TRUE(pager);
    // Kept from before the slide, as the starting edge that the midway position must have left.
    const auto pages = pager->collectionView()->frame();
    const double height = navigation->view()->bounds().height();

    bool dismissed = false;
    navigation->dismiss(true, [&] { dismissed = true; });
    driver->runUntilIdle();
    // The view's own frame takes its final place as soon as the slide starts; only the
    // presentation layer, read below, travels there.
    EXPECT_DOUBLE_EQ(pager->collectionView()->frame().minY(), height);
    advance(0.125);
    const double midway = pager->collectionView()->layer()->presentation()->frame().minY();
    EXPECT_GT(midway, pages.minY());
    EXPECT_LT(midway, height);
    EXPECT_GT(shownAlpha(*pager->backgroundVisualEffectView()), 0);
    EXPECT_LT(shownAlpha(*pager->backgroundVisualEffectView()), 1);
    // Half way through, the completion must not have run yet; it is due once the slide has ended,
    // at 0.275 seconds at the latest.
    EXPECT_FALSE(dismissed);
    advance(0.15);
    driver->runUntilIdle();
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->gridView()->visibleCells().size(), 4u);
    EXPECT_EQ(IDs(screen->filteredZovaPlusAssetsAndRatings()), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

// When the zoom cannot run the pager is shown at once and whole, never left blank: without a
// selected thumbnail, and when the grid is itself on a presented screen (which also dismisses the
// pager at once).
TEST_F(ZOVAPlusZoomTest, WithoutTheZoomThePagerShowsAtOnceAndOpaque) {
    // Each pass switches the zoom off for one reason only: first no thumbnail is selected, then
    // one is selected but the grid sits on a presented screen.
    for (bool presentedGrid : {false, true}) {
        SCOPED_TRACE(presentedGrid ? "the grid on a presented screen" : "no selected thumbnail");
        auto screen = grid();
        if (presentedGrid) {
            // The grid moves onto a navigation stack presented over the home screen.
            navigation_->popViewController(false);
            // The pop has to finish before the same grid becomes the root of another navigation
            // controller, since a controller has one parent at a time.
            driver->runUntilIdle();
            auto sheet = platform::NavigationController::withRoot(screen);
            sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
            navigation_->present(sheet, false);
            driver->runUntilIdle();
            window->layoutIfNeeded();
        }
        auto pager = std::dynamic_pointer_cast<Pager>(zova::NUVStoryboardAdditions::instantiateZovaPlusScrollPageVC());
        // The pager is built by hand because a tap would select a thumbnail, and the first pass
        // needs none selected.
        ASSERT_TRUE(pager);
        pager->setZovaPlusAssetsAndRatings(screen->filteredZovaPlusAssetsAndRatings());
        pager->setSelectedIndex(1);
        // Row 1 is selected here so that a missing selection cannot be what stops the zoom in this
        // pass.
        if (presentedGrid) screen->gridView()->selectItem(platform::IndexPath::forItem(1, 0), false, 0);
        auto navigation = platform::NavigationController::withRoot(pager);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
        // The grid's controller is itself the transitioning delegate, so its own choice of
        // transition is what gets tested.
        navigation->setTransitioningDelegate(std::dynamic_pointer_cast<platform::TransitioningDelegate>(screen));
        bool presented = false;
        screen->present(navigation, true, [&] { presented = true; });
        // Only the queue is drained and the clock stands still, so a completion that waits for an
        // animation would not have run.
        driver->runUntilIdle();
        EXPECT_TRUE(presented) << "no clock time passed";
        ASSERT_TRUE(navigation->view()->window());
        expectOpaque(*pager);
        // Passes when the top view is no image view, and also when it is one that holds no image.
        EXPECT_FALSE(snapshotIn(*pager) && snapshotIn(*pager)->image()) << "no still laid over the pages";

        bool dismissed = false;
        navigation->dismiss(true, [&] { dismissed = true; });
        driver->runUntilIdle();
        // Only the grid on a presented screen promises an immediate dismissal; the other pass may
        // animate, so the final check comes after 0.3 seconds for both.
        if (presentedGrid) {
            EXPECT_TRUE(dismissed) << "back to a presented screen: at once";
        }
        advance(0.3);
        driver->runUntilIdle();
        EXPECT_TRUE(dismissed);
        if (presentedGrid) {
            // Takes down the sheet that this pass laid over the home screen, which dismissing the
            // pager leaves in place.
            navigation_->dismiss(false);
            driver->runUntilIdle();
        }
    }
}

}  // namespace
}  // namespace zovapluszoomtest
