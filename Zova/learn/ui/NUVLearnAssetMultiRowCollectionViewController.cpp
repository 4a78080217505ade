/*
 * Fetches the learner's new assets, feeds them to a grid and passes taps on to the host. make()
 * builds the object and runs the fetch setup; attachCollectionView then connects a grid, which
 * asks back for cells and sizes. Grid and fetched list can disagree for a moment, so cellForItem
 * and didSelectItem check the path against the list before reading an object. Both answer a stale
 * path with queueReload. The host is held weakly, and without one taps do nothing.
 */
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnViewDelegate.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

NUVLearnAssetMultiRowCollectionViewController::NUVLearnAssetMultiRowCollectionViewController(
    std::shared_ptr<platform::ManagedObjectContext> context)
    : categoryTitle_(NUVLocalization::sharedLocalizer().localizedStringForKey(WhatIsNewTitleKey)), context_(std::move(context)) {
    // Without a context from the caller the learn store's main one is used.
    if (!context_) context_ = NUVLearnPersistentService::store().mainObjectContext();
}

// The fetch setup runs after construction, when the object is complete and already owned by a
// shared_ptr, which queueReload and attachCollectionView need for their pointers to it.
std::shared_ptr<NUVLearnAssetMultiRowCollectionViewController> NUVLearnAssetMultiRowCollectionViewController::make(
    std::shared_ptr<platform::ManagedObjectContext> context) {
    std::shared_ptr<NUVLearnAssetMultiRowCollectionViewController> row(
        new NUVLearnAssetMultiRowCollectionViewController(std::move(context)));
    row->initFetchedResultsControllers();
    return row;
}

// The cell's resource is registered before the reload, because the reload leads to cellForItem,
// which dequeues by that identifier. A null grid is stored as well and ends the work there.
void NUVLearnAssetMultiRowCollectionViewController::attachCollectionView(std::shared_ptr<platform::GridView> collectionView) {
    setCollectionView(collectionView);
    if (!collectionView) return;
    collectionView->setDelegate(std::dynamic_pointer_cast<platform::GridViewDelegate>(shared_from_this()));
    collectionView->registerCellResource(NUVLearnAssetMultiRowCollectionViewCell::ReuseIdentifier,
                                         NUVLearnAssetMultiRowCollectionViewCell::ReuseIdentifier);
    collectionView->reloadData();
}

// Without a learner or a context no fetched list is set here, and cellForItem then treats each
// path as stale.
void NUVLearnAssetMultiRowCollectionViewController::initFetchedResultsControllers() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        return;
    }
    if (!context_) return;
    using Asset = NUVLearnAssetUserData;
    using Meta = NUVLearnAssetMetaData;
    // The slash follows the relation, so the newness test reads the asset's metadata while learner
    // and completion are read from the asset itself. Training mode adds one more condition to
    // these three.
    auto fresh = Asset::learnerIDKey == *learnerID && Asset::metaDataKey / Meta::isNewKey == true && Asset::isCompletedKey == false;
    platform::Fetch<Asset> request(NUVAppSession::sharedSession().isTrainingMode()
                                       ? (fresh && Asset::metaDataKey / Meta::visibleInTrainingModeKey == true)
                                       : fresh);
    // The later keys break ties: equal publishing times fall back to the modification time, then
    // to the title in descending order.
    request.sortedBy((Asset::metaDataKey / Meta::publishedTimestampKey).descending(),
                     (Asset::metaDataKey / Meta::modifiedTimestampKey).descending(),
                     (Asset::metaDataKey / Meta::titleKey).descending());
    request.limit(12);
    setFetchedResultsController(platform::FetchedResultsController::make(request, context_, std::nullopt));
    // Same conditions with a higher limit, so the host can tell that there is more than the grid
    // shows: 15 matches give 12 in the list and a count of 15, 30 matches give 12 and 20. A failed
    // count is taken as 0.
    auto counted = request;
    counted.limit(20);
    totalFetchableObjects_ = context_->count(counted).value_or(0);
}

// The reload waits for a later main turn because the callers are inside a grid callback, where
// reloading at once would re-enter the grid. The weak pointer lets the controller go away in the
// meantime.
void NUVLearnAssetMultiRowCollectionViewController::queueReload() {
    ++queuedReloads_;
    std::weak_ptr<NUVFetchedResultsController> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        auto self = std::static_pointer_cast<NUVLearnAssetMultiRowCollectionViewController>(weak.lock());
        if (self && self->collectionView()) self->collectionView()->reloadData();
    });
}

std::shared_ptr<platform::GridCell> NUVLearnAssetMultiRowCollectionViewController::cellForItem(platform::GridView& grid,
                                                                                              const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(NUVLearnAssetMultiRowCollectionViewCell::ReuseIdentifier, path);
    auto controller = fetchedResultsController();
    if (!controller || !NUVFetchedResultsAdditions::containsIndexPath(*controller, path)) {
        queueReload();
        return cell;
    }
    if (auto row = std::dynamic_pointer_cast<NUVLearnAssetMultiRowCollectionViewCell>(cell)) {
        row->initCell(std::dynamic_pointer_cast<NUVLearnAssetUserData>(controller->objectAtIndexPath(path)));
        // Items fill each column from top to bottom, three to a column, so the remainder is the
        // place in the column. Item 4 gives 1, the middle, and gets a hairline; item 5 gives 2,
        // the foot, and gets none.
        row->showBottomBorder(path.row % 3 != 2);
    }
    return cell;
}

void NUVLearnAssetMultiRowCollectionViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto controller = fetchedResultsController();
    if (!controller || !NUVFetchedResultsAdditions::containsIndexPath(*controller, path)) {
        queueReload();
        return;
    }
    auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(controller->objectAtIndexPath(path));
    if (auto host = learnDelegate(); host && asset)
        host->showAssetDetail(NUVSpecialCategoryNew, static_cast<std::int64_t>(path.row), categoryTitle_, asset->assetID().value_or(0));
}

void NUVLearnAssetMultiRowCollectionViewController::seeAll() {
    if (auto host = learnDelegate()) host->showAssetDetailAll(NUVSpecialCategoryNew, categoryTitle_);
}

double NUVLearnAssetMultiRowCollectionViewController::cellWidth() {
    return NUVDeviceAdditions::isTavix() ? TabletCellWidth : PhoneCellWidth;
}

// Each item has the same size, which lets the flow layout's snapping ask for the first item's
// width and use it for all columns.
std::optional<platform::Size> NUVLearnAssetMultiRowCollectionViewController::sizeForItem(platform::GridView&, platform::FlowLayout&,
                                                                                        const platform::IndexPath&) {
    return platform::Size{cellWidth(), CellHeight};
}

}  // namespace zova
