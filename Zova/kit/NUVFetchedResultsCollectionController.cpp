/*
 * Feeds a grid from a fetched-results list and carries the list's changes over to it. During a
 * change set the delegate callbacks append to two record lists, and the closing callback hands
 * both to replayChanges, which empties them. Each of these callbacks also raises dataChanged_,
 * which only the end of a suspension lowers. A new list or a restart makes no records and reloads
 * the grid instead.
 */
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"

namespace zova {

namespace {

NUVFetchedResultsChangeKind collectionControllerKind(platform::FetchedResultsControllerDelegate::ChangeType type) {
    using ChangeType = platform::FetchedResultsControllerDelegate::ChangeType;
    switch (type) {
        case ChangeType::Insert: return NUVFetchedResultsChangeKind::Insert;
        case ChangeType::Delete: return NUVFetchedResultsChangeKind::Delete;
        case ChangeType::Move: return NUVFetchedResultsChangeKind::Move;
        // Update leaves through the return below, which also gives any value outside the four an
        // answer.
        case ChangeType::Update: break;
    }
    return NUVFetchedResultsChangeKind::Update;
}

}  // namespace

NUVFetchedResultsCollectionController::NUVFetchedResultsCollectionController() = default;

NUVFetchedResultsCollectionController::~NUVFetchedResultsCollectionController() = default;

// Null is accepted and leaves the binder without a grid. With a grid, shared_from_this needs an
// owning shared_ptr and throws without one, so a constructor cannot call this.
void NUVFetchedResultsCollectionController::setCollectionView(std::shared_ptr<platform::GridView> collectionView) {
    collectionView_ = std::move(collectionView);
    if (collectionView_)
        collectionView_->setDataSource(std::static_pointer_cast<NUVFetchedResultsCollectionController>(shared_from_this()));
}

void NUVFetchedResultsCollectionController::setFetchedResultsController(
    std::shared_ptr<platform::FetchedResultsController> controller) {
    if (controller == fetchedResultsController()) return;
    NUVFetchedResultsController::setFetchedResultsController(std::move(controller));
    // The argument has been moved from, so the list is read back from the base. Setting null
    // causes no reload here.
    if (fetchedResultsController() && collectionView_) collectionView_->reloadData();
}

void NUVFetchedResultsCollectionController::startFetching() {
    NUVFetchedResultsController::startFetching();
    // Comes after the base's start, so the grid counts the list as that leaves it.
    if (collectionView_) collectionView_->reloadData();
}

bool NUVFetchedResultsCollectionController::endSuspensionOfUpdatesDueToContextChanges() {
    suspended_ = false;
    // Reads and lowers the mark in one step, so a second call with no change between gives false.
    // Starting a suspension does not lower it, so changes from before the start count too.
    return std::exchange(dataChanged_, false);
}

bool NUVFetchedResultsCollectionController::shouldReloadCollectionViewToPreventKnownIssue() const {
    // False without a grid, and false between change sets, when the replay has emptied the
    // records.
    return collectionView_ && NUVFetchedResultsChanges::shouldReloadCollectionViewToPreventKnownIssue(objectChanges_, *collectionView_);
}

std::size_t NUVFetchedResultsCollectionController::numberOfItems(platform::GridView&, std::size_t section) {
    auto controller = fetchedResultsController();
    return controller ? NUVFetchedResultsAdditions::numberOfOjectsInSection(*controller, section) : 0;
}

void NUVFetchedResultsCollectionController::controllerWillChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
}

void NUVFetchedResultsCollectionController::controllerDidChangeSection(platform::FetchedResultsController&,
                                                                       const platform::FetchedResultsSectionInfo&,
                                                                       std::size_t sectionIndex, ChangeType type) {
    dataChanged_ = true;
    // Other section changes leave no record and only raise the mark.
    if (type == ChangeType::Insert) sectionChanges_.push_back({NUVFetchedResultsChangeKind::Insert, sectionIndex});
    if (type == ChangeType::Delete) sectionChanges_.push_back({NUVFetchedResultsChangeKind::Delete, sectionIndex});
}

void NUVFetchedResultsCollectionController::controllerDidChangeObject(platform::FetchedResultsController&,
                                                                      const std::shared_ptr<platform::ManagedObject>&,
                                                                      std::optional<platform::IndexPath> indexPath,
                                                                      ChangeType type,
                                                                      std::optional<platform::IndexPath> newIndexPath) {
    dataChanged_ = true;
    // Only the section is replaced: if sectionWithData answers 2, row 5 of the list is recorded as
    // section 2, row 5. An answer of 0 leaves the paths as the list gave them.
    if (unsigned section = sectionWithData(); section != 0) {
        if (indexPath) indexPath = platform::IndexPath{section, indexPath->row};
        if (newIndexPath) newIndexPath = platform::IndexPath{section, newIndexPath->row};
    }
    // Starts without a kind and stays so when the path its type needs is absent.
    NUVFetchedResultsObjectChange change;
    auto kind = collectionControllerKind(type);
    switch (kind) {
        case NUVFetchedResultsChangeKind::Insert:
            if (newIndexPath) change = {kind, *newIndexPath, {}};
            break;
        case NUVFetchedResultsChangeKind::Delete:
        case NUVFetchedResultsChangeKind::Update:
            if (indexPath) change = {kind, *indexPath, {}};
            break;
        case NUVFetchedResultsChangeKind::Move:
            // The same place twice: an empty record, which still makes the set replay.
            if (indexPath && newIndexPath && *indexPath != *newIndexPath) change = {kind, *indexPath, *newIndexPath};
            break;
    }
    // Pushed even when empty: replayChanges looks only at whether the list has records, so a set
    // of nothing but empty ones still ends in a batch or a reload.
    objectChanges_.push_back(change);
}

void NUVFetchedResultsCollectionController::controllerDidChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
    // Records made without a grid are dropped, or they would be replayed on a grid set later.
    if (!collectionView_) {
        sectionChanges_.clear();
        objectChanges_.clear();
        return;
    }
    // This copy keeps the grid alive through the replay, even if a call made during it sets
    // another grid.
    auto grid = collectionView_;
    lastReplay_ = NUVFetchedResultsChanges::replayChanges(*grid, sectionChanges_, objectChanges_);
}

}  // namespace zova
