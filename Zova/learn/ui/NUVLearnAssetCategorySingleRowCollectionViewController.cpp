/*
 * Runs one row of collections from a single fetch. initFetchedResultsControllers builds the
 * filter, order and cap and installs the results controller; cellForItem and didSelectItem then
 * both find their object through objectAtRow, so a drawn card and a tap on it resolve alike. When
 * the fetched content changes, the grid is reloaded as a whole rather than patched item by item.
 * With no results controller there are no objects, and the lookups yield null instead of failing.
 */
#include "Zova/learn/ui/NUVLearnAssetCategorySingleRowCollectionViewController.hpp"

#include <cstdlib>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnViewDelegate.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

// The configured cap as an integer; unset (or not a number): the default.
std::size_t categoryRowFetchLimit() {
    // Read each time the fetch is built, so a changed setting takes effect only when
    // initFetchedResultsControllers runs again.
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(
        NUVLearnAssetCategorySingleRowCollectionViewController::MaxCollectionsKey);
    if (!value || value->isNull()) return NUVLearnAssetCategorySingleRowCollectionViewController::DefaultMaxCollections;
    std::optional<std::int64_t> limit = value->integerValue();
    // A setting stored as text is parsed in base 10, so "25" gives a cap of 25.
    if (!limit)
        if (auto text = value->textValue()) limit = std::strtoll(text->c_str(), nullptr, 10);
    if (!limit) return NUVLearnAssetCategorySingleRowCollectionViewController::DefaultMaxCollections;
    // 0 or less fetches without a limit, as the store reads 0.
    return *limit > 0 ? static_cast<std::size_t>(*limit) : 0;
}

}  // namespace

// Fixes the cell type to the card, the kind of cell that cellForItem knows how to fill. The
// context may be null, as it is by default.
std::shared_ptr<NUVLearnAssetCategorySingleRowCollectionViewController> NUVLearnAssetCategorySingleRowCollectionViewController::make(
    std::shared_ptr<platform::ManagedObjectContext> context) {
    return made(std::shared_ptr<NUVLearnAssetCategorySingleRowCollectionViewController>(
        new NUVLearnAssetCategorySingleRowCollectionViewController(CellTypeCard, std::move(context))));
}

// Leaves the results controller untouched when there is no learner or no context, so it has to be
// called again once both exist.
void NUVLearnAssetCategorySingleRowCollectionViewController::initFetchedResultsControllers() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        return;
    }
    if (!context()) return;
    using Collection = NUVGuidedLearningUserData;
    using Meta = NUVGuidedLearningMetaData;
    // Sampled once: switching training mode later does not alter a fetch that is already
    // installed.
    const bool training = NUVAppSession::sharedSession().isTrainingMode();
    // The slash follows the relationship, so the hidden flag is read from the collection's
    // metadata while the visible flag is the learner's own.
    auto listed = Collection::guidedLearningMetaDataKey / Meta::hiddenInResourcesKey == false && Collection::isVisibleKey == true;
    // Both branches tie the rows to the current learner; training mode only narrows the list
    // further, to collections marked visible in it.
    auto shown = training ? (Collection::learnerIDKey == *learnerID && Collection::visibleInTrainingModeKey == true && listed)
                          : (Collection::learnerIDKey == *learnerID && listed);
    platform::Fetch<Collection> request(shown);
    // False sorts before true, so ascending puts unfinished collections first, while descending
    // puts featured ones first. Later keys only break ties in the earlier ones.
    request.sortedBy(Collection::isCompletedKey.ascending(), (Collection::guidedLearningMetaDataKey / Meta::featuredKey).descending(),
                     (Collection::guidedLearningMetaDataKey / Meta::publishedTimestampKey).descending(),
                     (Collection::guidedLearningMetaDataKey / Meta::titleKey).descending());
    // The cap applies after sorting, so the order decides what is left out: with 60 matches and a
    // cap of 50 the last ten go, completed collections before unfinished ones.
    request.limit(categoryRowFetchLimit());
    setFetchedResultsController(platform::FetchedResultsController::make(request, context(), std::nullopt));
}

// The bounds check matters because the grid may ask for a row that the latest results no longer
// have.
std::shared_ptr<platform::ManagedObject> NUVLearnAssetCategorySingleRowCollectionViewController::objectAtRow(std::size_t row) const {
    auto controller = fetchedResultsController();
    if (!controller) return nullptr;
    auto objects = controller->fetchedObjects();
    return row < objects.size() ? objects[row] : nullptr;
}

// The dequeued cell is returned even if it is not a card or the row has no collection; it is then
// simply not filled.
std::shared_ptr<platform::GridCell> NUVLearnAssetCategorySingleRowCollectionViewController::cellForItem(
    platform::GridView& grid, const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(cellIdentiferForCellType(), path);
    auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(objectAtRow(path.row));
    if (auto card = std::dynamic_pointer_cast<NUVLearnAssetSingleRowCardCollectionViewCell>(cell); card && collection)
        card->initCell(collection);
    return cell;
}

// Does nothing without a host or when the row no longer resolves to a collection.
void NUVLearnAssetCategorySingleRowCollectionViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(objectAtRow(path.row));
    if (auto host = learnDelegate(); host && collection) host->showRecommendationDetail(collection);
}

// The finer change callbacks are empty in the header, so this reload is the only step that brings
// the grid in line with the results. The grid may not exist yet, hence the check.
void NUVLearnAssetCategorySingleRowCollectionViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    if (auto grid = collectionView()) grid->reloadData();
}

}  // namespace zova
