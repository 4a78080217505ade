/*
 * Checks how the Discover screen follows changes around it: text size, width class, rotation, and
 * the opening and closing of a pager over it. The tests make each change through the driver or the
 * screen, let the work drain, and read the result from the live views. The rotation test holds a
 * refresh run at a gate so that the spinner and the run can be told apart. The pager test steps
 * the manual clock and reads the opacity actually on show partway through the fade.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace discoverscreentest {
namespace {

using platform::ContentSizeCategory;

class DiscoverTraitsTest : public DiscoverScreenTest {
protected:
    // What the view shows now, mid-animation.
    static double shownAlpha(platform::View& view) { return view.layer()->presentation()->opacity(); }
    // Gives -1 when the layout is not a compositional one, so a wrong layout fails the comparison
    // instead of crashing the test.
    static double spacing(DiscoverViewController& screen) {
        auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(screen.collectionView()->collectionViewLayout());
        return layout ? layout->configuration().interSectionSpacing : -1;
    }
    // Reads the font at the first character. If the title or its font is missing, the expectation
    // records the failure and a default font is returned, so the caller can carry on without
    // touching an empty value.
    static platform::Font titleFont(DiscoverViewController& screen) {
        const auto& title = screen.refreshControl()->attributedTitle();
        EXPECT_TRUE(title);
        auto font = title ? title->attributesAt(0).font : std::nullopt;
        EXPECT_TRUE(font);
        return font.value_or(platform::Font());
    }
};

// The pull-to-refresh title is a semibold headline in grey that follows the text size.
TEST_F(DiscoverTraitsTest, TheRefreshTitleFollowsTheTextSize) {
    auto screen = show();
    const auto& title = screen->refreshControl()->attributedTitle();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Pull to refresh");
    EXPECT_EQ(title->attributesAt(0).foregroundColor, platform::SystemColor::systemGray());
    // The reference size comes from the platform's own headline font, so the test holds no point
    // size of its own.
    const double large = platform::Font::preferredFont(platform::TextStyle::Headline, ContentSizeCategory::Large).pointSize();
    auto atLarge = titleFont(*screen);
    EXPECT_EQ(atLarge.weight(), platform::FontWeight::Semibold);
    EXPECT_DOUBLE_EQ(atLarge.pointSize(), large);

    struct Step {
        ContentSizeCategory category;
        bool larger;
    };
    // One category above Large and one below it, applied to the same screen, so the title has to
    // be updated twice and in both directions.
    for (auto step : {Step{ContentSizeCategory::AccessibilityExtraLarge, true}, Step{ContentSizeCategory::ExtraSmall, false}}) {
        driver->setContentSizeCategory(step.category);
        driver->runUntilIdle();
        auto font = titleFont(*screen);
        EXPECT_EQ(font.weight(), platform::FontWeight::Semibold);
        EXPECT_EQ(font.pointSize() > large, step.larger) << font.pointSize();
        // For the small category the check above would also pass if the size had stayed the same;
        // this one makes it strictly smaller.
        EXPECT_NE(font.pointSize(), large);
    }
}

// 24 points between sections in a regular width, 10 otherwise, re-set on each width change.
TEST_F(DiscoverTraitsTest, TheSpaceBetweenSectionsFollowsTheWidthClass) {
    auto screen = show();
    struct Step {
        const char* name;
        platform::DeviceProfile profile;
        double spacing;
    };
    // The phone step comes second to show the spacing going back from 24 to 10 on a screen that is
    // already loaded.
    const Step steps[] = {{"tablet", platform::DeviceProfile::tablet(), 24}, {"phone again", platform::DeviceProfile::phone(), 10}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        driver->applyProfile(step.profile);
        driver->runUntilIdle();
        EXPECT_EQ(spacing(*screen), step.spacing);
    }
}

// A size change stops a running spinner; the run itself still ends as it would.
TEST_F(DiscoverTraitsTest, RotatingDuringAPullStopsTheSpinnerButNotTheRun) {
    // Set before the screen is made, so the rotation is the only size change during the pull.
    driver->applyProfile(platform::DeviceProfile::tablet());
    auto screen = show();
    // Lets the appearance's run finish first; otherwise its request could be the one the gate
    // counts.
    quiesce();
    auto grid = screen->collectionView();
    ASSERT_TRUE(grid);
    zovatest::HoldGate gate;
    backend().setHandler("GET", SpotlightsPath,
                         gate.holding([](const RecordedRequest&) { return BackendReply::json(R"({"spotlights":[]})"); }));
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.pullToRefresh(grid)) << lists.lastFailure();
    ASSERT_TRUE(waitFor([&] { return gate.arrivals() >= 1; }));
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver->runUntilIdle();
    EXPECT_FALSE(grid->refreshControl()->isRefreshing());
    // The gate still holds the reply here, so the flag must stay set although the spinner has
    // stopped. It may drop only after the release below.
    EXPECT_TRUE(screen->pullToRefreshInProgress());
    gate.releaseAll();
    EXPECT_TRUE(waitFor([&] { return !screen->pullToRefreshInProgress(); }));
}

// The short-video pager opens and closes with the screen's own zoom: the screen is its
// transitioning delegate and animator, 0.25 seconds, the fade of the short-video animator, which
// works on the screen's grid and entries.
TEST_F(DiscoverTraitsTest, ThePagerOpensAndClosesWithTheScreensZoom) {
    shortVideos.feed(zovatest::ShortVideoRoutes::feedOf(
        {zovatest::ShortVideoRoutes::asset(31, 31, 1), zovatest::ShortVideoRoutes::asset(32, 32, 2)}));
    // Puts the two short videos in the store through the real services before the screen is made.
    refreshStore();
    auto screen = show();
    // The condition drains pending work on each try, so the entries can arrive and be laid out
    // while it waits.
    ASSERT_TRUE(waitFor([&] {
        driver->runUntilIdle();
        return screen->visibleZovaPlusCount() == 2;
    }));
    auto animator = screen->zovaPlusViewControllerTransitionAnimator();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->collectionView, screen->collectionView());
    ASSERT_TRUE(animator->zovaPlusAssetsAndRatings);
    ASSERT_EQ(animator->zovaPlusAssetsAndRatings->size(), 2u) << "the animator's entries are the screen's";
    EXPECT_EQ(animator->zovaPlusAssetsAndRatings->front().zovaPlusAsset, screen->zovaPlusAssetsAndRatings()->front().zovaPlusAsset);

    // A plain navigation controller stands in for the pager, since only the transition is under
    // test.
    auto pager = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    pager->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    pager->setTransitioningDelegate(screen);
    EXPECT_EQ(screen->animationControllerForPresented(pager, screen, screen), screen);
    EXPECT_EQ(screen->animationControllerForDismissed(pager), screen);

    screen->present(pager, true);
    // Half of the 0.25 seconds. The bounds of 0.2 and 0.8 around the middle leave room for an
    // easing curve, yet rule out a fade that has not begun or has already ended.
    advance(0.125);
    ASSERT_TRUE(pager->isViewLoaded());
    EXPECT_GT(shownAlpha(*pager->view()), 0.2);
    EXPECT_LT(shownAlpha(*pager->view()), 0.8) << "half way through the quarter second";
    // Brings the total to 0.325 seconds, past the end of the animation, so the opacity must be
    // exactly 1.
    advance(0.2);
    driver->runUntilIdle();
    EXPECT_EQ(shownAlpha(*pager->view()), 1);
    EXPECT_EQ(screen->presentedViewController(), pager);

    pager->dismiss(true);
    advance(0.125);
    // The fade now runs down from 1, so below 0.8 shows that it has started and above 0.2 that it
    // is not yet over.
    EXPECT_LT(shownAlpha(*pager->view()), 0.8);
    EXPECT_GT(shownAlpha(*pager->view()), 0.2);
    advance(0.2);
    driver->runUntilIdle();
    // The screen lets go of the pager only once the closing animation has been run past its end
    // and the loop drained.
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
}  // namespace discoverscreentest
