/*
 * Checks the list that shows search items by title, and how such an item is made from a stored
 * asset. The list tests put the controller in a navigation controller, hand it items through
 * setResources, let the driver settle and then read the table's cells or tap the bar, because the
 * screen is looked at after pending work has run. The item tests insert records in the store's
 * main context and compare the fields of the items that forAsset builds from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/search/ui/AllAssetsListViewController.hpp"
#include "Zova/search/ui/SearchItem.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace allassetstest {
namespace {

using platform::NavigationController;
using zova::AllAssetsListViewController;
using zova::SearchItem;

class AllAssetsListViewControllerTest : public UITest {
protected:
    // Fills in the title alone, which is what the list tests compare; the other fields keep their
    // defaults.
    static SearchItem titled(const std::string& title) {
        SearchItem item;
        item.title = title;
        return item;
    }
    // Reads section 0 row by row. A row the table has no cell for becomes "<off screen>" instead
    // of being left out, so the count and positions stay right; a cell without text gives an empty
    // string. The lists must therefore be short enough to fit the window.
    std::vector<std::string> shownTitles(AllAssetsListViewController& list) {
        std::vector<std::string> titles;
        auto table = list.listView();
        for (std::size_t row = 0; row < table->numberOfRows(0); ++row) {
            auto cell = table->cellForRow({0, row});
            titles.push_back(cell ? cell->textLabel()->text().value_or("") : "<off screen>");
        }
        return titles;
    }
};

TEST_F(AllAssetsListViewControllerTest, ListsTheItemsTitlesInOrderAndFollowsNewResources) {
    auto list = std::make_shared<AllAssetsListViewController>();
    EXPECT_EQ(list->style(), platform::ListView::Style::Plain);
    // Given before the view loads, shown once it does.
    list->setResources({titled("Alpha"), titled("Beta")});
    window->setRootViewController(NavigationController::withRoot(list));
    driver->settle();
    EXPECT_EQ(list->title(), "Resources");
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"Alpha", "Beta"}));
    // Replaced while on screen: the rows follow.
    list->setResources({titled("Gamma"), titled("Alpha"), titled("Delta")});
    driver->settle();
    EXPECT_EQ(shownTitles(*list), (std::vector<std::string>{"Gamma", "Alpha", "Delta"}));
    list->setResources({});
    driver->settle();
    EXPECT_TRUE(shownTitles(*list).empty());
}

TEST_F(AllAssetsListViewControllerTest, DoneDismissesThePresentedList) {
    auto home = std::make_shared<platform::ViewController>();
    window->setRootViewController(home);
    driver->settle();
    auto list = std::make_shared<AllAssetsListViewController>();
    list->setResources({titled("Alpha"), titled("Beta")});
    home->present(NavigationController::withRoot(list), false);
    driver->settle();
    // Stops here if nothing was presented, as the last check would then pass without Done having
    // dismissed anything.
    ASSERT_TRUE(home->presentedViewController());
    EXPECT_TRUE(driver->tapBarItem("Done")) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(home->presentedViewController());
}

class SearchItemTest : public learntest::LearnStoreTest {};

TEST_F(SearchItemTest, AnAssetsItemCarriesItsIDAndTitleAndANewIdentifier) {
    const auto& context = store_->mainObjectContext();
    std::shared_ptr<zova::NUVLearnAssetUserData> titled, bare;
    // performAndWait returns after the block has run, so the pointers captured by reference are
    // set before they are used below.
    context->performAndWait([&] {
        auto meta = context->insert<zova::NUVLearnAssetMetaData>();
        meta->setTitle("Opening the Store");
        titled = context->insert<zova::NUVLearnAssetUserData>();
        titled->setAssetID(2001);
        titled->setMetaData(meta);
        bare = context->insert<zova::NUVLearnAssetUserData>();
    });
    // Two items from one asset: the differing identifiers below show that an identifier belongs to
    // the item and not to the asset.
    auto first = SearchItem::forAsset(titled);
    auto second = SearchItem::forAsset(titled);
    EXPECT_EQ(first.asset, titled);
    EXPECT_EQ(first.assetID, 2001);
    EXPECT_EQ(first.title, "Opening the Store");
    EXPECT_EQ(first.assetType, SearchItem::AssetType::ASSET);
    EXPECT_EQ(first.relevance, 0);
    EXPECT_FALSE(first.isSaved);
    EXPECT_FALSE(first.reasons);
    EXPECT_FALSE(first.isViewed);
    EXPECT_EQ(first.identifier.size(), 36u);
    EXPECT_NE(first.identifier, second.identifier);
    // Without an ID or metadata: 0 and no title, nothing made up.
    auto empty = SearchItem::forAsset(bare);
    EXPECT_EQ(empty.assetID, 0);
    EXPECT_EQ(empty.title, "");
}

}  // namespace
}  // namespace allassetstest
