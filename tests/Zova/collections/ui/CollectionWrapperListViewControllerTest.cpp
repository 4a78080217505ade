#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace wrapperlisttest {
namespace {

using zova::CollectionWrapperListViewController;

class CollectionWrapperListViewControllerTest : public UITest {};

// Whatever layout it is made with, the list keeps its wrappers and installs its own layout; with
// no learner signed in there are no categories to group by, so the grid stays empty.
TEST_F(CollectionWrapperListViewControllerTest, KeepsTheWrappersAndInstallsItsOwnLayout) {
    for (auto layout : {std::make_shared<platform::GridLayout>(), std::shared_ptr<platform::GridLayout>(std::make_shared<platform::FlowLayout>())}) {
        auto list = std::make_shared<CollectionWrapperListViewController>(layout);
        list->setWrapperCollections({nullptr, nullptr});
        list->reloadWrappers();
        EXPECT_TRUE(list->isViewLoaded()) << "reloading loads the grid";
        window->setRootViewController(platform::NavigationController::withRoot(list));
        driver->settle();
        EXPECT_EQ(list->title(), "Guided Learning");
        EXPECT_EQ(list->collectionViewLayout(), layout);
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::CompositionalLayout>(list->gridView()->collectionViewLayout()));
        EXPECT_EQ(list->wrapperCollections().size(), 2u);
        EXPECT_FALSE(list->sections());
        EXPECT_EQ(list->gridView()->numberOfSections(), 0u);
    }
}

}  // namespace
}  // namespace wrapperlisttest
