#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace splittavixtest {
namespace {

using zova::RootSplitViewControllerTavix;

class RootSplitViewControllerTavixTest : public roottest::RootControllerTest {};

TEST_F(RootSplitViewControllerTavixTest, TheMainSceneMakesAFreshSplitViewWithItsPrimaryColumn) {
    auto first = std::dynamic_pointer_cast<RootSplitViewControllerTavix>(zova::NUVStoryboardAdditions::instantiateTavixRootVC());
    auto second = std::dynamic_pointer_cast<RootSplitViewControllerTavix>(zova::NUVStoryboardAdditions::instantiateTavixRootVC());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sceneIdentifier(), "SBIDTavixRootVC");
    EXPECT_TRUE(platform::ClassRegistry::shared().isKindOf("Zova.RootSplitViewControllerTavix", "SplitScreen"));
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::NavigationController>(first->primaryViewController()));
    // Both start empty; no menu is found yet.
    EXPECT_FALSE(first->navigationDataSource());
    EXPECT_FALSE(first->presentedSupplementaryViewController());
    EXPECT_FALSE(first->primaryMenuTableViewController());
}

// The root owns the split view; the split view must not keep the root alive.
TEST_F(RootSplitViewControllerTavixTest, TheDataSourceIsHeldWithoutOwningIt) {
    presentMainScreen();
    auto split = root->tavixSplitViewController();
    ASSERT_TRUE(split);
    EXPECT_EQ(split->navigationDataSource().get(), static_cast<zova::VestraNavigationDataSource*>(root.get()));
    std::weak_ptr<zova::NUVAppRootViewController> gone = root;
    window->setRootViewController(nullptr);
    root.reset();
    driver->runUntilIdle();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(split->navigationDataSource());
    // The selections find no menu and change nothing.
    auto secondary = split->secondaryViewController();
    split->selectDiscoverTab();
    split->selectForYouTab();
    split->selectAchievementsTab();
    split->selectSearchTab();
    EXPECT_EQ(split->secondaryViewController(), secondary);
}

}  // namespace
}  // namespace splittavixtest
