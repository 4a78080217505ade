/*
 * Checks the staging banner of the Discover screen: whether it is made, when scrolling reveals it,
 * and where it sits. Staging is set on the shared session before the screen is shown, because the
 * choice to make a banner falls at load. The tests then move the list relative to its resting
 * offset and read the banner's hidden state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/tab/SubNavigationView.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"

namespace discoverscreentest {
namespace {

class DiscoverStagingBannerTest : public DiscoverScreenTest {
protected:
    // Where the list rests under the bars, and `by` points further down its content.
    static double restingOffset(DiscoverViewController& screen) { return -screen.view()->safeAreaInsets().top; }
    // With a top safe area of 100, for example, by = 1 scrolls to -99 and by = -40 to -140.
    void scrollTo(DiscoverViewController& screen, double by) {
        driver->scroll(screen.collectionView(), {0, restingOffset(screen) + by});
    }
};

TEST_F(DiscoverStagingBannerTest, ShowsOnceTheListLeavesItsRestingOffsetOnlyWithSpotlightsAsPrimary) {
    struct Case {
        const char* name;
        bool staging, primary;
        bool banner;         // made at load
        bool shownScrolled;  // one point down the content
    };
    const Case cases[] = {
        {"staging off", false, false, false, false},
        {"staging, spotlights not primary", true, false, true, false},
        {"staging, spotlights primary", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStaging(c.staging, c.primary);
        auto screen = show();
        auto banner = screen->subNavigationBar();
        // Staging alone decides whether the banner exists; whether it ever shows also depends on
        // spotlights being primary.
        ASSERT_EQ(bool(banner), c.banner);
        if (banner) {
            EXPECT_TRUE(banner->isHidden()) << "hidden as it was made";
            scrollTo(*screen, 0);
            EXPECT_TRUE(banner->isHidden()) << "at the resting offset";
            scrollTo(*screen, 1);
            EXPECT_EQ(banner->isHidden(), !c.shownScrolled) << "one point further";
            // Comes after the scrolled position on purpose, so in the last case a banner already
            // showing has to hide again.
            scrollTo(*screen, -40);
            EXPECT_TRUE(banner->isHidden()) << "pulled down";
        }
        quiesce();
        hide();
    }
}

TEST_F(DiscoverStagingBannerTest, SitsUnderTheBarAcrossTheScreenWithTheStagingMessage) {
    setStaging(true, true);
    auto screen = show();
    auto banner = screen->subNavigationBar();
    ASSERT_TRUE(banner);
    // The banner starts hidden, so the list must leave its resting offset before the frame and the
    // visible text can be checked.
    scrollTo(*screen, 120);
    driver->runUntilIdle();
    ASSERT_FALSE(banner->isHidden());
    auto root = screen->view();
    EXPECT_EQ(banner->superview(), root);
    EXPECT_EQ(banner->frame(), (platform::Rect{0, root->safeAreaInsets().top, root->bounds().width(), 30}));
    EXPECT_EQ(banner->backgroundColor(), platform::Color::named(zova::SubNavigationView::BackgroundColorName));
    ASSERT_TRUE(banner->titleLabel());
    EXPECT_EQ(banner->titleLabel()->text(), "Staging: every spotlight shows as a featured card");
    EXPECT_EQ(banner->titleLabel()->frame(), banner->bounds());
    EXPECT_TRUE(driver->findByText(*banner->titleLabel()->text())) << driver->lastFailure();
}

TEST_F(DiscoverStagingBannerTest, StagingTurnedOnAfterLoadingMakesNoBanner) {
    auto screen = show();
    setStaging(true, true);
    scrollTo(*screen, 1);
    // Brings a second appearance of the same loaded screen, to show that appearing again does not
    // make the banner either.
    pushAndPop();
    scrollTo(*screen, 5);
    EXPECT_FALSE(screen->subNavigationBar());
    EXPECT_FALSE(driver->findByClass("SubNavigationView"));
}

}  // namespace
}  // namespace discoverscreentest
