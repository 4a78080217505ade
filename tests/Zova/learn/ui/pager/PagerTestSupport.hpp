#pragma once
// A pager over a fixture store: the page fixture's application, window, driver and store with the
// learner signed in, learn assets stored with their metadata and categories, and a pager made from
// the "Learn" scene, configured by the case and shown in the window (pushed on a navigation stack,
// presented modally, or as the tablet's square form sheet).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/OperationQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "tests/Zova/learn/ui/AssetPageTestSupport.hpp"

namespace pagertest {

using zova::NUVLearnAssetCategory;
using zova::NUVLearnAssetDetailViewController;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

// One stored asset of the signed-in learner; a case changes what it tests.
struct PagerAsset {
    std::int64_t id = 0;
    std::int64_t published = 0;
    std::int64_t modified = 0;
    std::optional<std::string> title;
    std::optional<std::string> type = "VIDEO";
    std::optional<std::string> resourceType;
    std::optional<std::int64_t> principalAssetID;
    std::vector<std::int64_t> categories;
    bool favorite = false;
    std::int64_t favoriteMarked = 0;
    bool recentlyViewed = false;
    std::int64_t recentlyViewedAt = 0;
    bool downloaded = false;
    bool completed = false;
    bool certification = false;
    bool visibleInTrainingMode = true;
    bool visibleInCategory = true;
    bool visibleInWhatsNew = false;
    std::int64_t learner = eventtest::Learner;
};

class PagerTest : public learnpagetest::AssetPageTest {
protected:
    enum class Shown { Pushed, PresentedModally, TabletModal, TabletFullScreen };

    void SetUp() override {
        AssetPageTest::SetUp();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerLearnLayouts();
    }
    void TearDown() override {
        if (window_) window_->setRootViewController(nullptr);
        pager_.reset();
        root_.reset();
        navigation_.reset();
        if (driver_) driver_->runUntilIdle();
        categories_.clear();
        zova::NUVStoryboardAdditions::resetForTesting();
        AssetPageTest::TearDown();
    }

    // The category record of an id, made once per case.
    std::shared_ptr<NUVLearnAssetCategory> category(std::int64_t principalCategoryID) {
        for (const auto& existing : categories_) {
            if (existing->principalCategoryID() == principalCategoryID) return existing;
        }
        auto made = main()->insert<NUVLearnAssetCategory>();
        made->setPrincipalCategoryID(principalCategoryID);
        made->setCategoryID(principalCategoryID);
        made->setTitle("Category " + std::to_string(principalCategoryID));
        categories_.push_back(made);
        return made;
    }

    std::shared_ptr<NUVLearnAssetUserData> addAsset(const PagerAsset& fixture) {
        auto user = main()->insert<NUVLearnAssetUserData>();
        user->setAssetID(fixture.id);
        user->setLearnerID(fixture.learner);
        user->setIsCompleted(fixture.completed);
        user->setIsFavorite(fixture.favorite);
        user->setFavoriteMarkedTimestamp(fixture.favoriteMarked);
        user->setIsRecentlyViewed(fixture.recentlyViewed);
        user->setRecentlyViewedTimestamp(fixture.recentlyViewedAt);
        user->setIsDownloaded(fixture.downloaded);
        auto meta = main()->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(fixture.id);
        meta->setPrincipalAssetID(fixture.principalAssetID.value_or(fixture.id));
        meta->setTitle(fixture.title.value_or("Asset " + std::to_string(fixture.id)));
        meta->setDesc("About asset " + std::to_string(fixture.id) + ".");
        meta->setAssetContentType(fixture.type);
        meta->setResourceAssetType(fixture.resourceType);
        meta->setPublishedTimestamp(fixture.published);
        meta->setModifiedTimestamp(fixture.modified);
        meta->setIsCertificationContent(fixture.certification);
        meta->setVisibleInTrainingMode(fixture.visibleInTrainingMode);
        meta->setVisibleInCategory(fixture.visibleInCategory);
        meta->setVisibleInWhatsNew(fixture.visibleInWhatsNew);
        for (auto id : fixture.categories) meta->categories().add(category(id));
        user->setMetaData(meta);
        store().saveContext(main());
        return user;
    }
    // The same from an id and the fields the case changes.
    std::shared_ptr<NUVLearnAssetUserData> addAsset(std::int64_t id, const std::function<void(PagerAsset&)>& edit = {}) {
        PagerAsset fixture;
        fixture.id = id;
        if (edit) edit(fixture);
        return addAsset(fixture);
    }
    // Assets 1..count, published newest first by id, in one category.
    void addAssets(std::int64_t first, std::int64_t count, std::int64_t categoryID = 900) {
        for (std::int64_t id = first; id < first + count; ++id) {
            addAsset(id, [&](PagerAsset& asset) {
                asset.published = 1000 + id;
                asset.categories = {categoryID};
            });
        }
    }

    // A pager from the scene, configured (before its view loads).
    std::shared_ptr<NUVLearnAssetDetailViewController> makePager(
        const std::function<void(NUVLearnAssetDetailViewController&)>& configure = {}) {
        pager_ = NUVLearnAssetDetailViewController::instantiate();
        EXPECT_TRUE(pager_) << "the scene gives no pager";
        if (pager_ && configure) configure(*pager_);
        return pager_;
    }

    // Shows the pager: pushed on a stack over a plain screen, presented modally in its own stack,
    // or on the tablet as the square form sheet or full screen.
    std::shared_ptr<NUVLearnAssetDetailViewController> showPager(
        const std::function<void(NUVLearnAssetDetailViewController&)>& configure = {}, Shown shown = Shown::Pushed) {
        if (!makePager(configure)) return nullptr;
        root_ = std::make_shared<platform::ViewController>();
        navigation_ = platform::NavigationController::withRoot(root_);
        window_->setRootViewController(navigation_);
        driver_->runUntilIdle();
        switch (shown) {
        case Shown::Pushed:
        case Shown::TabletFullScreen:
            navigation_->pushViewController(pager_, false);
            break;
        case Shown::PresentedModally:
            pager_->setPresentedAsModal(true);
            root_->present(platform::NavigationController::withRoot(pager_), false);
            break;
        case Shown::TabletModal: {
            pager_->setShownAsModalOnTavix(true);
            auto stack = platform::NavigationController::withRoot(pager_);
            stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
            stack->setPreferredContentSize({pager_->tavixModalSquareSize(), pager_->tavixModalSquareSize()});
            root_->present(stack, false);
            break;
        }
        }
        driver_->runUntilIdle();
        return pager_;
    }

    // Lets the phone's page pictures arrive: the queued reads run and their results reach the pages.
    void settleImages(const NUVLearnAssetDetailViewController& pager) {
        for (int round = 0; round < 5; ++round) {
            driver_->advance(0.005);
            eventtest::EventStoreTest::settle(0.02);
            if (pager.lazyQueue()) pager.lazyQueue()->waitUntilAllOperationsAreFinished();
            driver_->runUntilIdle();
        }
    }

    // The ids of the pager's pages, in order.
    static std::vector<std::int64_t> pageIDs(const NUVLearnAssetDetailViewController& pager) {
        std::vector<std::int64_t> ids;
        for (const auto& asset : pager.currentAssets()) ids.push_back(asset ? asset->assetID().value_or(0) : -1);
        return ids;
    }

    std::shared_ptr<NUVLearnAssetDetailViewController> pager_;
    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<platform::NavigationController> navigation_;
    std::vector<std::shared_ptr<NUVLearnAssetCategory>> categories_;
};

}  // namespace pagertest
