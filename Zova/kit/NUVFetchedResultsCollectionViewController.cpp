/*
 * Drives a grid screen from a fetched-results list, with an attachment that holds the list, its
 * delegate link and the logout registration. The delegate callbacks append to two record lists,
 * and the closing one replays them on the grid or, before the view is loaded, drops them. Starting
 * a fetch makes no records and reloads a loaded grid. Stopping, also done at logout, only cuts the
 * delegate link.
 */
#include "Zova/kit/NUVFetchedResultsCollectionViewController.hpp"

namespace zova {

NUVFetchedResultsCollectionViewController::NUVFetchedResultsCollectionViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

NUVFetchedResultsCollectionViewController::~NUVFetchedResultsCollectionViewController() = default;

void NUVFetchedResultsCollectionViewController::setFetchedResultsController(
    std::shared_ptr<platform::FetchedResultsController> controller) {
    // The screen owns the list through attachment_, so the delegate goes over as a weak pointer; a
    // strong one could tie the two in a cycle. shared_from_this needs an owning shared_ptr, so
    // this cannot run in a constructor.
    std::weak_ptr<platform::FetchedResultsControllerDelegate> self =
        std::static_pointer_cast<NUVFetchedResultsCollectionViewController>(shared_from_this());
    attachment_.assign(std::move(controller), self);
}

void NUVFetchedResultsCollectionViewController::performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller) {
    NUVFetchedResultsAttachment::performFetch(controller);
}

void NUVFetchedResultsCollectionViewController::startFetching() {
    std::weak_ptr<platform::FetchedResultsControllerDelegate> self =
        std::static_pointer_cast<NUVFetchedResultsCollectionViewController>(shared_from_this());
    attachment_.attach(self);
    // Comes after the fetch, so the grid counts the new results; it is passed over until the view
    // is loaded.
    if (isViewLoaded()) gridView()->reloadData();
}

// The list stays held, so numberOfItems still counts its objects and startFetching can take it up
// again.
void NUVFetchedResultsCollectionViewController::stopFetching() { attachment_.detach(); }

void NUVFetchedResultsCollectionViewController::applicationWillLogout() { stopFetching(); }

bool NUVFetchedResultsCollectionViewController::endSuspensionOfUpdatesDueToContextChanges() {
    suspended_ = false;
    // Gives true once for all changes since the last such call, including those from before the
    // suspension started.
    return std::exchange(dataChanged_, false);
}

bool NUVFetchedResultsCollectionViewController::shouldReloadCollectionViewToPreventKnownIssue() {
    // The view is tested first, so the grid is not asked for until it is loaded.
    return isViewLoaded() && NUVFetchedResultsChanges::shouldReloadCollectionViewToPreventKnownIssue(objectChanges_, *gridView());
}

void NUVFetchedResultsCollectionViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    objectChanges_.clear();
    sectionChanges_.clear();
    // The raw this holds because the registration lives in attachment_, a member that goes with
    // the screen. Loading again replaces the registration, so one logout does not run the callback
    // twice.
    attachment_.observeLogout([this] { applicationWillLogout(); });
    // Comes last, so a subclass that sets its list here finds the records empty and the logout
    // registration in place.
    initFetchedResultsControllers();
}

std::size_t NUVFetchedResultsCollectionViewController::numberOfItems(platform::GridView&, std::size_t) {
    auto controller = fetchedResultsController();
    if (!controller) return 0;
    std::size_t count = 0;
    // Sections of 3, 0 and 2 objects give 5, all shown in the one grid section.
    for (const auto& section : controller->sections()) count += section.numberOfObjects();
    return count;
}

void NUVFetchedResultsCollectionViewController::controllerWillChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
}

void NUVFetchedResultsCollectionViewController::controllerDidChangeSection(platform::FetchedResultsController&,
                                                                           const platform::FetchedResultsSectionInfo&,
                                                                           std::size_t sectionIndex, ChangeType type) {
    dataChanged_ = true;
    // Only these two types are recorded; others just raise the mark.
    if (type == ChangeType::Insert) sectionChanges_.push_back({NUVFetchedResultsChangeKind::Insert, sectionIndex});
    if (type == ChangeType::Delete) sectionChanges_.push_back({NUVFetchedResultsChangeKind::Delete, sectionIndex});
}

void NUVFetchedResultsCollectionViewController::controllerDidChangeObject(platform::FetchedResultsController&,
                                                                          const std::shared_ptr<platform::ManagedObject>&,
                                                                          std::optional<platform::IndexPath> indexPath,
                                                                          ChangeType type,
                                                                          std::optional<platform::IndexPath> newIndexPath) {
    dataChanged_ = true;
    NUVFetchedResultsObjectChange change;
    switch (type) {
        case ChangeType::Insert:
            if (newIndexPath) change = {NUVFetchedResultsChangeKind::Insert, *newIndexPath, {}};
            break;
        case ChangeType::Delete:
            if (indexPath) change = {NUVFetchedResultsChangeKind::Delete, *indexPath, {}};
            break;
        case ChangeType::Update:
            if (indexPath) change = {NUVFetchedResultsChangeKind::Update, *indexPath, {}};
            break;
        case ChangeType::Move:
            // Recorded whenever both paths are given, even if they are equal.
            if (indexPath && newIndexPath) change = {NUVFetchedResultsChangeKind::Move, *indexPath, *newIndexPath};
            break;
    }
    // A change whose needed path is absent has no kind and is left out. A set of only such changes
    // leaves both lists empty, so its replay gives Nothing.
    if (!change.empty()) objectChanges_.push_back(change);
}

void NUVFetchedResultsCollectionViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
    // Dropped records are not lost content: numberOfItems reads the list itself once the grid
    // asks. lastReplay_ keeps its earlier value on this way out.
    if (!isViewLoaded()) {
        sectionChanges_.clear();
        objectChanges_.clear();
        return;
    }
    lastReplay_ = NUVFetchedResultsChanges::replayChanges(*gridView(), sectionChanges_, objectChanges_);
}

}  // namespace zova
