#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace wrapperlisttest {
namespace {

using zova::CollectionWrapperListViewController;

class CollectionWrapperListViewControllerTest : public UITest {};

TEST_F(CollectionWrapperListViewControllerTest, KeepsTheWrappersAndShowsAnEmptyGridOverTheLayoutItWasGiven) {
    for (auto layout : {std::make_shared<platform::GridLayout>(), std::shared_ptr<platform::GridLayout>(std::make_shared<platform::FlowLayout>())}) {
        auto list = std::make_shared<CollectionWrapperListViewController>(layout);
        list->setWrapperCollections({nullptr, nullptr});
        list->reloadWrappers();
        EXPECT_TRUE(list->isViewLoaded()) << "reloading loads the grid";
        window->setRootViewController(platform::NavigationController::withRoot(list));
        driver->settle();
        EXPECT_EQ(list->title(), "Collections");
        EXPECT_EQ(list->collectionViewLayout(), layout);
        EXPECT_EQ(list->gridView()->collectionViewLayout(), layout);
        EXPECT_EQ(list->wrapperCollections().size(), 2u);
        EXPECT_EQ(list->gridView()->numberOfItems(0), 0u);
    }
}

}  // namespace
}  // namespace wrapperlisttest
