/*
 * Checks the search screen: how it is made through NUVStoryboardAdditions, its empty list and its
 * bar controls. The tests that go through the scene call registerScreen before they ask for a
 * screen, and the fixture clears the shared registrations before and after each test. The bar
 * tests construct the controller directly and leave the steps and checks to the barcontrols
 * helpers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"
#include "tests/support/TabScreens.hpp"

namespace searchuitest {
namespace {

using zova::NUVStoryboardAdditions;
using zova::SearchViewController;

class SearchViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        NUVStoryboardAdditions::resetForTesting();
    }
    void TearDown() override {
        // Cleared while the UI fixture is still up, in the reverse order of SetUp.
        NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }
};

TEST_F(SearchViewControllerTest, TheMainSceneMakesAFreshSearchScreenOnceContributed) {
    ASSERT_TRUE(SearchViewController::registerScreen());
    auto first = std::dynamic_pointer_cast<SearchViewController>(NUVStoryboardAdditions::instantiateMainSearchVC());
    auto second = std::dynamic_pointer_cast<SearchViewController>(NUVStoryboardAdditions::instantiateMainSearchVC());
    // Covers a missing screen as well as one of another class, since the cast gives null for both.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sceneIdentifier(), "SBIDMainSearchVC");
}

TEST_F(SearchViewControllerTest, ShowsAnEmptyListUnderTheLargeSearchTitle) {
    ASSERT_TRUE(SearchViewController::registerScreen());
    auto screen = NUVStoryboardAdditions::instantiateMainSearchVC();
    auto search = std::dynamic_pointer_cast<SearchViewController>(screen);
    ASSERT_TRUE(search);
    tabscreens::show(*window, *driver, screen);
    auto list = search->collectionView();
    tabscreens::expectTitledList(*driver, screen, list, "Search", true);
    // Without results there are no sections at all, not one section without items.
    EXPECT_EQ(list->numberOfSections(), 0u);
}

TEST_F(SearchViewControllerTest, TheProfileButtonAtCompactWidthPresentsTheProfile) {
    barcontrols::expectProfileButtonPresentsTheProfile(*window, *driver, std::make_shared<SearchViewController>());
}

TEST_F(SearchViewControllerTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<SearchViewController>());
}

TEST_F(SearchViewControllerTest, LeavingPutsBackTheBarTintOfItsNavigationController) {
    barcontrols::expectBarTintRestoredWhenLeaving(*window, *driver, std::make_shared<SearchViewController>());
}

}  // namespace
}  // namespace searchuitest
