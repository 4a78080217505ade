#pragma once
// The in-detail search over stored assets, presented the way the pager presents it: made from its
// scene, wrapped in the app's navigation controller, with a snapshot of the window behind it and a
// stand-in for the pager as its delegate (it records every asset handed back).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVNavigationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"
#include "tests/Zova/learn/ui/AssetPageTestSupport.hpp"

namespace searchscreentest {

using zova::NUVLearnAssetDetailSearchViewController;
using zova::NUVLearnAssetUserData;

// Stands for the pager: a coloured screen under the search that hears its choice.
class PagerStandIn : public platform::ViewController, public zova::NUVLearnAssetDetailDelegate {
public:
    void viewDidLoad() override { view()->setBackgroundColor(platform::Color::fromHex(0x3F7CAC)); }
    // Repeated assets are kept as well, in the order they arrive, so a test can count the calls
    // and not just check the last choice.
    void markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) override { marked.push_back(asset); }
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> marked;
};

// Filled by position: id, title, description and tags come first, and the trailing fields may be
// left to their defaults. A nullopt description or tag text is a different fixture from an empty
// string.
struct SearchAsset {
    std::int64_t id;
    std::string title;
    std::optional<std::string> desc;
    std::optional<std::string> tags;
    bool completed = false;
    bool downloaded = false;
    std::string type = "PDF";
};

class SearchScreenTest : public learnpagetest::AssetPageTest {
protected:
    void SetUp() override {
        AssetPageTest::SetUp();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerLearnLayouts();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        pager = std::make_shared<PagerStandIn>();
        window_->setRootViewController(pager);
        driver_->runUntilIdle();
    }
    void TearDown() override {
        // The fixture's own references to the screens go before the base fixture tears down, so
        // they do not keep the screens alive past it.
        search.reset();
        navigation.reset();
        pager.reset();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        AssetPageTest::TearDown();
        zova::NUVStoryboardAdditions::resetForTesting();
    }

    std::shared_ptr<NUVLearnAssetUserData> storeSearchAsset(const SearchAsset& fixture) {
        auto user = storeAsset({fixture.id, fixture.type, fixture.title, fixture.desc, fixture.completed, true});
        // Tags and the downloaded flag are set on the asset after storeAsset has returned it, so
        // the context is saved again to take them in.
        user->metaData()->setSearchTags(fixture.tags);
        user->setIsDownloaded(fixture.downloaded);
        store().saveContext(main());
        return user;
    }
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> storeAll(const std::vector<SearchAsset>& fixtures) {
        std::vector<std::shared_ptr<NUVLearnAssetUserData>> stored;
        for (const auto& fixture : fixtures) stored.push_back(storeSearchAsset(fixture));
        return stored;
    }

    // Presents the search over the stand-in, as the pager's list button does, and lets it settle.
    void open(std::vector<std::shared_ptr<NUVLearnAssetUserData>> assets, std::int64_t currentIndex) {
        search = std::dynamic_pointer_cast<NUVLearnAssetDetailSearchViewController>(
            zova::NUVStoryboardAdditions::instantiateLearnAssetDetailSearchVC());
        // A failed ASSERT leaves only this function, not the calling test, and search then stays
        // null.
        ASSERT_TRUE(search) << "the scene makes the search screen";
        search->setCategoryTitle("New in store");
        search->setAssets(std::move(assets));
        search->setCurrentAssetIndex(currentIndex);
        search->setDelegate(pager);
        navigation = std::make_shared<zova::NUVNavigationController>();
        navigation->setNavigationBarTintColor(platform::Color::white());
        navigation->setViewControllers({search}, false);
        // Over the whole screen, its snapshot behind it.
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        snapshot = zova::NUVCommonScreens::createImageFromView(*pager->view());
        search->setParentViewImage(snapshot);
        pager->present(navigation, true);
        driver_->settle();
    }

    // Asks the screen for its cells directly instead of reading the visible ones, so rows scrolled
    // out of view count too. A cell of another type, a cell without an asset or an asset without
    // an id gives -1, which keeps positions aligned with rows.
    std::vector<std::int64_t> rowIDs(const std::shared_ptr<platform::ListView>& list) {
        std::vector<std::int64_t> ids;
        auto rows = search->numberOfRows(*list, 0);
        for (std::size_t row = 0; row < rows; ++row) {
            auto cell = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailSearchCell>(search->cellForRow(*list, {0, row}));
            ids.push_back(cell && cell->asset() ? cell->asset()->assetID().value_or(-1) : -1);
        }
        return ids;
    }
    std::optional<std::size_t> selectedRow() const {
        auto path = search->listView()->indexPathForSelectedRow();
        return path ? std::optional<std::size_t>(path->row) : std::nullopt;
    }

    std::shared_ptr<PagerStandIn> pager;
    std::shared_ptr<NUVLearnAssetDetailSearchViewController> search;
    std::shared_ptr<zova::NUVNavigationController> navigation;
    std::shared_ptr<platform::Image> snapshot;
};

}  // namespace searchscreentest
