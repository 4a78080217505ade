/*
 * Feeds one horizontal row of assets and passes its taps to the host. Creation picks the context
 * and title, then builds the list and a capped count for the signed-in learner; attaching a grid
 * registers the one cell kind the type uses and reloads. The grid then asks for cells and sizes,
 * both chosen by that same type, and a tap or "see all" goes to the host with the row's category
 * ID and title. Without a host, both do nothing.
 */
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewController.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnViewDelegate.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

NUVLearnAssetSingleRowCollectionViewController::NUVLearnAssetSingleRowCollectionViewController(
    std::int64_t cellType, std::shared_ptr<platform::ManagedObjectContext> context)
    : cellType_(cellType), context_(std::move(context)) {
    if (!context_) context_ = NUVLearnPersistentService::store().mainObjectContext();
    auto& texts = NUVLocalization::sharedLocalizer();
    // Other types start with an empty title and depend on setCategoryTitle.
    if (cellType_ == CellTypeRecentlyViewed) categoryTitle_ = texts.localizedStringForKey(RecentlyViewedTitleKey);
    else if (cellType_ == CellTypeFavorites) categoryTitle_ = texts.localizedStringForKey(FavoritesTitleKey);
}

std::shared_ptr<NUVLearnAssetSingleRowCollectionViewController> NUVLearnAssetSingleRowCollectionViewController::initWithCellType(
    std::int64_t cellType, std::shared_ptr<platform::ManagedObjectContext> context) {
    // The constructor is protected, so make_shared cannot reach it. made() builds the list only
    // after construction, when the virtual initFetchedResultsControllers reaches a subclass's
    // override.
    return made(std::shared_ptr<NUVLearnAssetSingleRowCollectionViewController>(
        new NUVLearnAssetSingleRowCollectionViewController(cellType, std::move(context))));
}

void NUVLearnAssetSingleRowCollectionViewController::attachCollectionView(std::shared_ptr<platform::GridView> collectionView) {
    setCollectionView(collectionView);
    if (!collectionView) return;
    collectionView->setDelegate(std::dynamic_pointer_cast<platform::GridViewDelegate>(shared_from_this()));
    // Registered before the reload, since cellForItem dequeues by this same identifier, which also
    // names the layout resource.
    if (cellType_ == CellTypeCard)
        collectionView->registerCellResource(NUVLearnAssetSingleRowCardCollectionViewCell::ReuseIdentifier,
                                             NUVLearnAssetSingleRowCardCollectionViewCell::ReuseIdentifier);
    else
        collectionView->registerCellResource(NUVLearnAssetSingleRowCollectionViewCell::ReuseIdentifier,
                                             NUVLearnAssetSingleRowCollectionViewCell::ReuseIdentifier);
    collectionView->reloadData();
}

void NUVLearnAssetSingleRowCollectionViewController::initFetchedResultsControllers() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    // Without a learner no list is built and the count stays as it was, 0 for a new row.
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        return;
    }
    if (!context_) return;
    using Asset = NUVLearnAssetUserData;
    using Meta = NUVLearnAssetMetaData;
    const bool training = NUVAppSession::sharedSession().isTrainingMode();
    // In training mode the asset's metadata must also be marked visible; otherwise the learner's
    // own filter stands alone.
    auto visible = [training](platform::Where<Asset> mine) {
        return training ? (mine && Asset::metaDataKey / Meta::visibleInTrainingModeKey == true) : mine;
    };
    // Any type but 2 takes the recently viewed filter and order here.
    const bool favorites = cellType_ == CellTypeFavorites;
    platform::Fetch<Asset> request(visible(favorites ? (Asset::learnerIDKey == *learnerID && Asset::isFavoriteKey == true)
                                                     : (Asset::learnerIDKey == *learnerID && Asset::isRecentlyViewedKey == true)));
    // Favourites marked at the same time are ordered by publication, then modification, then
    // title, all descending.
    if (favorites)
        request.sortedBy(Asset::favoriteMarkedTimestampKey.descending(), (Asset::metaDataKey / Meta::publishedTimestampKey).descending(),
                         (Asset::metaDataKey / Meta::modifiedTimestampKey).descending(),
                         (Asset::metaDataKey / Meta::titleKey).descending());
    else
        request.sortedBy(Asset::recentlyViewedTimestampKey.descending());
    request.limit(FetchLimit);
    setFetchedResultsController(platform::FetchedResultsController::make(request, context_, std::nullopt));
    // A copy, so raising the limit to 20 leaves the list's request at 12. With 35 matches the row
    // lists 12 and the count is 20; with 15 it is 12 and 15; with 8, both are 8.
    auto counted = request;
    counted.limit(CountLimit);
    // A counting error leaves nothing to show the host: 0.
    totalFetchableObjects_ = context_->count(counted).value_or(0);
}

std::int64_t NUVLearnAssetSingleRowCollectionViewController::currentPrincipalCategoryID() const {
    if (cellType_ == CellTypeFavorites) return NUVSpecialCategoryFavorites;
    if (cellType_ == CellTypeCard) return NUVSpecialCategoryCollections;
    return NUVSpecialCategoryRecentlyViewed;
}

std::string NUVLearnAssetSingleRowCollectionViewController::cellIdentiferForCellType() const {
    return cellType_ == CellTypeCard ? NUVLearnAssetSingleRowCardCollectionViewCell::ReuseIdentifier
                                     : NUVLearnAssetSingleRowCollectionViewCell::ReuseIdentifier;
}

platform::Size NUVLearnAssetSingleRowCollectionViewController::cellSize() const {
    // These equal the frames the cell layouts are built with. The flow layout also snaps by this
    // width, so 120 plus the 15-point spacing gives a step of 135.
    return cellType_ == CellTypeCard ? platform::Size{246, 139} : platform::Size{120, 180};
}

std::shared_ptr<platform::GridCell> NUVLearnAssetSingleRowCollectionViewController::cellForItem(platform::GridView& grid,
                                                                                               const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(cellIdentiferForCellType(), path);
    auto controller = fetchedResultsController();
    // A path outside the results, or no results at all, gives back the dequeued cell unfilled: the
    // grid still gets a cell, and objectAtIndexPath is not asked for a missing object.
    if (!controller || !NUVFetchedResultsAdditions::containsIndexPath(*controller, path)) return cell;
    if (auto row = std::dynamic_pointer_cast<NUVLearnAssetSingleRowCollectionViewCell>(cell))
        row->initCell(std::dynamic_pointer_cast<NUVLearnAssetUserData>(controller->objectAtIndexPath(path)));
    return cell;
}

void NUVLearnAssetSingleRowCollectionViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto controller = fetchedResultsController();
    auto host = learnDelegate();
    if (!controller || !host || !NUVFetchedResultsAdditions::containsIndexPath(*controller, path)) return;
    auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(controller->objectAtIndexPath(path));
    if (!asset) return;
    // The host gets the position in the row as well as the asset ID; a missing ID is passed as 0.
    host->showAssetDetail(currentPrincipalCategoryID(), static_cast<std::int64_t>(path.row), categoryTitle_,
                          asset->assetID().value_or(0));
}

void NUVLearnAssetSingleRowCollectionViewController::seeAll() {
    if (auto host = learnDelegate()) host->showAssetDetailAll(currentPrincipalCategoryID(), categoryTitle_);
}

}  // namespace zova
