/*
 * Puts the Discover screen in a test window and checks it as a whole: the title and gradient, the
 * bar button, sidebar toggle and tint, and the text description of what it shows. Each test makes
 * its own screen. The bar tests hand a fresh one to shared bar checks, while the description test
 * fills the store first and shows the screen afterwards, because the counts it expects come from
 * stored data.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/kit/GradientView.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"
#include "Platform/ui/testing/Describe.hpp"

namespace discoverscreentest {
namespace {

class DiscoverViewControllerTest : public DiscoverScreenTest {};

TEST_F(DiscoverViewControllerTest, ShowsItsListOnTheGradientUnderTheLargeDiscoverTitle) {
    auto screen = std::make_shared<DiscoverViewController>();
    // Titled before its view loads, so a tab or a bar shows the title at once.
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->title(), "Discover");
    tabscreens::show(*window, *driver, screen);
    auto list = screen->collectionView();
    ASSERT_TRUE(list);
    EXPECT_TRUE(screen->navigationController()->navigationBar()->showsLargeTitle());
    EXPECT_TRUE(driver->findByText("Discover")) << driver->lastFailure();
    EXPECT_EQ(list->superview(), screen->view());
    // The list fills the whole view, and the height check below keeps two empty rectangles from
    // passing as equal.
    EXPECT_EQ(list->frame(), screen->view()->bounds());
    EXPECT_GT(list->frame().height(), 0);
    // The cast gives null unless the screen's own view is the gradient, so a gradient added as a
    // subview would not pass.
    auto gradient = std::dynamic_pointer_cast<zova::GradientView>(screen->view());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->firstColor(), platform::Color::named(DiscoverViewController::GradientColorOneName));
    EXPECT_EQ(gradient->secondColor(), platform::Color::named(DiscoverViewController::GradientColorTwoName));
    // The two comparisons above would also hold if both sides were clear, so this one asks for a
    // visible colour.
    EXPECT_NE(gradient->firstColor(), platform::Color::clear());
    EXPECT_EQ(list->numberOfSections(), 0u);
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

// The screen as text names its sections with their counts (shown of stored), above what the cells
// say of themselves.
TEST_F(DiscoverViewControllerTest, DescribesItsSectionsAndCounts) {
    // Only the spotlights are set here. The wrappers=4/4 expected below comes from the collections
    // the back end already answers with.
    discover.get(zovatest::DiscoverRoutes::Spotlights, spotlightsReply(spotlightRun(5)));
    refreshStore();
    auto screen = show();
    settle();
    auto text = platform::describe(*window);
    EXPECT_NE(text.find("DiscoverViewController sections=[spotlight,collections] spotlights=3/5 shortVideos=0 wrappers=4/4 programs=0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Spotlight 101"), std::string::npos) << text;
    // With five spotlights stored and three shown, 101 to 103 have cells, so the text of 104 must
    // be absent.
    EXPECT_EQ(text.find("Spotlight 104"), std::string::npos) << "the fourth waits behind the footer on a phone";
}

}  // namespace
}  // namespace discoverscreentest
