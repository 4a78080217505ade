/*
 * Serves a main list and its search twin through one set of data source and change callbacks.
 * Three lookups do the routing: the search state picks the list to fetch, the asking table picks
 * the list that answers it, and the reporting list picks the table to edit. A change set opens a
 * batch on the picked table, adds its row and section edits and closes it on that same table,
 * remembered in batchTable_. beganUpdates_ is true just between those two ends, and edits outside
 * them are marked in dataChanged_ but not applied.
 */
#include "Zova/kit/NUVFetchedResultsTableViewController.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"

namespace zova {

using platform::RowAnimation;

NUVFetchedResultsTableViewController::NUVFetchedResultsTableViewController(platform::ListView::Style style)
    : platform::ListViewController(style) {}

// The twin is handed out as a shared pointer and can outlive the screen, so it is told here to
// stop reporting. The main list is left to attachment_.
NUVFetchedResultsTableViewController::~NUVFetchedResultsTableViewController() {
    if (search_) search_->setDelegate({});
}

// Weak, so that a list does not keep alive the screen that owns it. The screen must already be
// held by a std::shared_ptr when this is called.
std::weak_ptr<platform::FetchedResultsControllerDelegate> NUVFetchedResultsTableViewController::weakDelegate() {
    return std::static_pointer_cast<NUVFetchedResultsTableViewController>(shared_from_this());
}

void NUVFetchedResultsTableViewController::setFetchedResultsController(
    std::shared_ptr<platform::FetchedResultsController> controller) {
    // False stands for the list already held; leaving here keeps the current twin and its
    // predicate instead of rebuilding them.
    if (!attachment_.assign(std::move(controller), weakDelegate())) return;
    // A table not made yet asks when it is.
    if (isViewLoaded()) listView()->reloadData();
    if (fetchedResultsController()) {
        buildSearchTwin();
    } else if (search_) {
        // Nothing to search in: the old twin would answer for a list that is gone.
        search_->setDelegate({});
        // Once reset, the lookups that would pick the twin return null, and the data source then
        // answers with zero sections and rows.
        search_.reset();
        searchPredicate_.reset();
    }
}

// Builds a request of its own for the twin, so a search can narrow the twin without touching the
// main list's request. Nothing is fetched here. It must run after the main list is in place, since
// it dereferences that list unchecked.
void NUVFetchedResultsTableViewController::buildSearchTwin() {
    const auto& main = *fetchedResultsController();
    platform::FetchRequest request(main.fetchRequest().entityName);
    request.sortDescriptors = main.fetchRequest().sortDescriptors;
    request.fetchLimit = main.fetchRequest().fetchLimit;
    request.predicate = main.fetchRequest().predicate;
    // A replaced twin may still be held elsewhere. Left connected, its changes would be sent to
    // the search table, because currentTableView(controller) treats each list other than the main
    // one as a search list.
    if (search_) search_->setDelegate({});
    search_ = platform::FetchedResultsController::make(std::move(request), main.managedObjectContext(), main.sectionNameKeyPath());
    // Read back from the twin because request was moved from. This keeps the predicate the twin
    // started with, before a search adds its own terms.
    searchPredicate_ = search_->fetchRequest().predicate;
    search_->setDelegate(weakDelegate());
}

void NUVFetchedResultsTableViewController::performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller) {
    NUVFetchedResultsAttachment::performFetch(controller);
}

void NUVFetchedResultsTableViewController::startFetching() {
    auto current = currentFetchedResultsController();
    if (!current) return;
    // Connected before the fetch, so that changes from the fetch onward have a receiver. The list
    // is null when no list is set, or when a search is under way without a twin.
    current->setDelegate(weakDelegate());
    performFetch(current);
}

void NUVFetchedResultsTableViewController::stopFetching() {
    if (auto current = currentFetchedResultsController()) current->setDelegate({});
}

void NUVFetchedResultsTableViewController::applicationWillLogout() { stopFetching(); }

// Opening the search is not enough: until the bar has text the main list stays current, and
// clearing the text brings it back. The result is null if the list picked was not built.
std::shared_ptr<platform::FetchedResultsController> NUVFetchedResultsTableViewController::currentFetchedResultsController() const {
    if (searchController_ && searchController_->isActive() && searchController_->searchBar() &&
        !searchController_->searchBar()->text().empty())
        return search_;
    return fetchedResultsController();
}

std::shared_ptr<platform::FetchedResultsController> NUVFetchedResultsTableViewController::currentFetchedResultsController(
    const platform::ListView& tableView) {
    // Tables are told apart by address. Before the view is loaded no table counts as the screen's
    // own, so the twin answers.
    if (isViewLoaded() && &tableView == listView().get()) return fetchedResultsController();
    return search_;
}

// Goes by the search being active, whether or not its bar has text. A results screen that is not a
// ListViewController falls through to the screen's own table.
std::shared_ptr<platform::ListView> NUVFetchedResultsTableViewController::currentTableView() {
    if (searchController_ && searchController_->isActive())
        if (auto results = std::dynamic_pointer_cast<platform::ListViewController>(searchController_->searchResultsController()))
            return results->listView();
    return listView();
}

// Chosen by the list that reports, not by the search state, so main-list changes arriving during a
// search still go to the main table.
std::shared_ptr<platform::ListView> NUVFetchedResultsTableViewController::currentTableView(
    const platform::FetchedResultsController& controller) {
    if (&controller != fetchedResultsController().get() && searchController_)
        if (auto results = std::dynamic_pointer_cast<platform::ListViewController>(searchController_->searchResultsController()))
            return results->listView();
    // A search without a results screen shows its results in this table.
    return listView();
}

// Reads and clears the mark in one step, so a second call with no change in between gives false.
// Bringing the table up to date after true is the caller's part.
bool NUVFetchedResultsTableViewController::endSuspensionOfUpdatesDueToContextChanges() {
    suspended_ = false;
    return std::exchange(dataChanged_, false);
}

void NUVFetchedResultsTableViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    // Registered before the subclass hook, so that lists made in the hook already have the logout
    // handler in place.
    attachment_.observeLogout([this] { applicationWillLogout(); });
    initFetchedResultsControllers();
}

std::size_t NUVFetchedResultsTableViewController::numberOfSections(platform::ListView& tableView) {
    auto controller = currentFetchedResultsController(tableView);
    return controller ? controller->sections().size() : 0;
}

std::size_t NUVFetchedResultsTableViewController::numberOfRows(platform::ListView& tableView, std::size_t section) {
    auto controller = currentFetchedResultsController(tableView);
    // The table may ask for a section the list does not have: with 3 sections, asking for section
    // 3 gives 0 rows rather than an index past the end.
    if (!controller || section >= controller->sections().size()) return 0;
    return controller->sections()[section].numberOfObjects();
}

std::optional<std::string> NUVFetchedResultsTableViewController::titleForHeader(platform::ListView& tableView, std::size_t section) {
    auto controller = currentFetchedResultsController(tableView);
    if (!controller || section >= controller->sections().size()) return std::nullopt;
    return controller->sections()[section].name;
}

std::vector<std::string> NUVFetchedResultsTableViewController::sectionIndexTitles(platform::ListView& tableView) {
    auto controller = currentFetchedResultsController(tableView);
    return controller ? controller->sectionIndexTitles() : std::vector<std::string>{};
}

std::size_t NUVFetchedResultsTableViewController::sectionForSectionIndexTitle(platform::ListView& tableView,
                                                                              const std::string& title, std::size_t index) {
    auto controller = currentFetchedResultsController(tableView);
    // With no list to map the title, the index position is passed back as the section.
    return controller ? controller->sectionForSectionIndexTitle(title, index) : index;
}

bool NUVFetchedResultsTableViewController::canEditRow(platform::ListView& tableView, const platform::IndexPath&) {
    return isViewLoaded() && &tableView == listView().get();
}

void NUVFetchedResultsTableViewController::controllerWillChangeContent(platform::FetchedResultsController& controller) {
    // An open batch is kept and not nested, so one endUpdates() answers one beginUpdates().
    if (beganUpdates_) return;
    dataChanged_ = true;
    if (suspended_ || !isViewLoaded()) return;
    auto table = currentTableView(controller);
    table->beginUpdates();
    // Remembered so that the closing call reaches the table that was opened, even if the lists or
    // the search screen change meanwhile. Weak, so a table dropped mid-set is not kept alive.
    batchTable_ = table;
    beganUpdates_ = true;
}

void NUVFetchedResultsTableViewController::controllerDidChangeSection(platform::FetchedResultsController& controller,
                                                                      const platform::FetchedResultsSectionInfo&,
                                                                      std::size_t sectionIndex, ChangeType type) {
    dataChanged_ = true;
    // A set that began under suspension opened no batch, so lifting the suspension halfway does
    // not apply its tail to a table that missed its head. The mark set above still tells of the
    // change.
    if (suspended_ || !beganUpdates_) return;
    auto table = currentTableView(controller);
    if (type == ChangeType::Insert) (void)table->insertSections({sectionIndex}, RowAnimation::Fade);
    if (type == ChangeType::Delete) (void)table->deleteSections({sectionIndex}, RowAnimation::Fade);
}

void NUVFetchedResultsTableViewController::controllerDidChangeObject(platform::FetchedResultsController& controller,
                                                                     const std::shared_ptr<platform::ManagedObject>&,
                                                                     std::optional<platform::IndexPath> indexPath,
                                                                     ChangeType type,
                                                                     std::optional<platform::IndexPath> newIndexPath) {
    dataChanged_ = true;
    // A suspension that starts mid-set drops the remaining edits. If the batch then no longer fits
    // the list, endUpdates() returns an error and controllerDidChangeContent reloads the table.
    if (suspended_ || !beganUpdates_) return;
    auto table = currentTableView(controller);
    switch (type) {
        case ChangeType::Insert:
            if (newIndexPath) (void)table->insertRows({*newIndexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Delete:
            if (indexPath) (void)table->deleteRows({*indexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Move:
            // A move lacking a path, or ending where it began, edits nothing. From (0, 3) to (0,
            // 1) it removes row 3 and inserts row 1.
            if (!indexPath || !newIndexPath || *indexPath == *newIndexPath) break;
            (void)table->deleteRows({*indexPath}, RowAnimation::Fade);
            (void)table->insertRows({*newIndexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Update:
            if (indexPath) (void)table->reloadRows({*indexPath}, RowAnimation::None);
            break;
    }
}

void NUVFetchedResultsTableViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
    // Closed even when a suspension began inside the set, or the table would wait on it for good.
    if (!beganUpdates_) return;
    beganUpdates_ = false;
    auto table = batchTable_.lock();
    // Both the mark and the table are cleared before endUpdates(), so calls that come back in from
    // it meet a closed batch. A table that is already gone needs no closing.
    batchTable_.reset();
    if (!table) return;
    if (auto error = table->endUpdates()) {
        // The mark is already clear, so the next set opens its own batch; the table shows the store.
        platform::Log::info("kit", "A table's changes did not fit what it showed; reloaded: " + error->localizedDescription());
        // Drops the refused edits and has the table ask for its sections and rows afresh.
        table->reloadData();
    }
}

}  // namespace zova
