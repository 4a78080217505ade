#pragma once
// The saved-content screen over the collection rows' road: the demo assets, the rows' own
// collections (9801, 9802, the wrapper 9803) and the demo short videos imported for real, and a
// saved list of the case's own on the saved-content route: two assets, a collection, a "COURSE"
// record naming collection 9802 (listed as a collection), a "COURSE" record without a collection
// (dropped) and two short videos. The screen is pushed over a home screen as the tab's stack
// would hold it, and appears: its own request fills the store.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "tests/Zova/collections/ui/rows/CollectionRowsTestSupport.hpp"
#include "tests/support/ToolbarTaps.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"

namespace savedcontentstest {

using collectionscreentest::text;
using zova::SavedContentsViewController;

// Newest first: 3102, 2001, 9801, 3101, 9802 (as a collection), 2011; 2015 has no collection.
inline constexpr const char* SavedList = R"({"savedContent": [
  {"assetId": 2001, "principalAssetId": 2001, "sourceType": "ASSET", "timestamp": 5000},
  {"assetId": 2011, "principalAssetId": 2011, "sourceType": "ASSET", "timestamp": 1000},
  {"assetId": 9801, "principalAssetId": 9800, "sourceType": "RECOMMENDATION", "timestamp": 4000},
  {"assetId": 9802, "principalAssetId": 9802, "sourceType": "COURSE", "timestamp": 2000},
  {"assetId": 2015, "principalAssetId": 2015, "sourceType": "COURSE", "timestamp": 6000},
  {"assetId": 3101, "principalAssetId": 3101, "sourceType": "ZOVAPLUS", "timestamp": 3000},
  {"assetId": 3102, "principalAssetId": 3102, "sourceType": "ZOVAPLUS", "timestamp": 7000}
]})";

class SavedContentsTest : public collectionrowstest::CollectionRowsTest {
protected:
    void SetUp() override {
        CollectionRowsTest::SetUp();
        zova::NUVAppSession::sharedSession().setSavedContentSortBy(3);
        discover.get(zovatest::DiscoverRoutes::SavedContent, SavedList);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setSavedContentSortBy(0);
        CollectionRowsTest::TearDown();
    }

    void importSavedWorld() {
        importRows();
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVZovaPlusNetworkService::fetchZovaPlusAssetsAndRatingsWithCompletion([done](const auto&...) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }

    // Pushed over the home screen; appearing asks for the saved list and reloads.
    std::shared_ptr<SavedContentsViewController> openSaved() {
        showHome();
        auto screen = std::make_shared<SavedContentsViewController>();
        navigation()->pushViewController(screen, false);
        driver->runUntilIdle();
        settleReload();
        return screen;
    }
    // The saved-list answer lands and its reload runs on the main queue.
    void settleReload() {
        for (int i = 0; i < 5; ++i) settle(0.05);
    }

    // ---- what the screen shows

    static std::vector<std::string> titles(const SavedContentsViewController& screen) {
        std::vector<std::string> shown;
        for (const auto& row : screen.shownRows()) shown.push_back(row.title.value_or("-"));
        return shown;
    }
    static std::vector<std::int64_t> IDs(const SavedContentsViewController& screen) {
        std::vector<std::int64_t> shown;
        for (const auto& row : screen.shownRows()) shown.push_back(row.assetID);
        return shown;
    }
    static std::optional<platform::IndexPath> pathOf(const SavedContentsViewController& screen, std::int64_t id) {
        const auto rows = screen.shownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].assetID == id) return platform::IndexPath{0, i};
        return std::nullopt;
    }
    static std::shared_ptr<platform::BarButtonItem> rightItem(SavedContentsViewController& screen) {
        const auto& items = screen.navigationItem()->rightBarButtonItems();
        return items.empty() ? nullptr : items.front();
    }
    static std::shared_ptr<platform::BarButtonItem> leftItem(SavedContentsViewController& screen) {
        const auto& items = screen.navigationItem()->leftBarButtonItems();
        return items.empty() ? nullptr : items.front();
    }
    static std::vector<std::string> toolbarTitles(const SavedContentsViewController& screen) {
        std::vector<std::string> titles;
        for (const auto& item : screen.toolbarItems())
            titles.push_back(item->systemItemName().empty() ? item->title() : std::string(item->systemItemName()));
        return titles;
    }
    static std::shared_ptr<platform::SearchField> searchBar(const SavedContentsViewController& screen) {
        return screen.searchController->searchBar();
    }
    void search(SavedContentsViewController& screen, const std::string& text) {
        auto bar = searchBar(screen);
        bar->setText(text);
        screen.updateSearchResults(*screen.searchController);
        driver->runUntilIdle();
    }

    // ---- what reached the back end

    std::vector<zova::backend::RecordedRequest> requestsTo(const std::string& method, const char* endpoint) const {
        std::vector<zova::backend::RecordedRequest> found;
        for (const auto& request : backend().requests())
            if (request.method == method && request.path == zovatest::DiscoverRoutes::path(endpoint)) found.push_back(request);
        return found;
    }

    // The learner's stored saved record of that ID and kind text, none when it is gone.
    std::shared_ptr<zova::NUVSavedContent> savedRecord(std::int64_t id, const std::string& kind) {
        auto all = mainContext()->all<zova::NUVSavedContent>(platform::Where<zova::NUVSavedContent>());
        for (const auto& record : all.value_or(std::vector<std::shared_ptr<zova::NUVSavedContent>>{}))
            if (record->assetID() == id && record->assetType() == kind) return record;
        return nullptr;
    }

    zovatest::DiscoverRoutes discover{backend()};
};

}  // namespace savedcontentstest
