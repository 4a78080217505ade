/*
 * Keeps a table in step with a fetched list by two routes: whole reloads when the list is set or
 * fetched, and batched edits when the list reports a change. A change set runs from
 * controllerWillChangeContent, which opens the batch, through the section and object callbacks to
 * controllerDidChangeContent, which closes it. beganUpdates_ links the two ends, while suspended_
 * and a missing table turn the steps between into mere marks in dataChanged_. The counts and
 * titles are read from the list at each call, so nothing is cached here that could go stale.
 */
#include "Zova/kit/NUVFetchedResultsTableController.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace zova {

using platform::RowAnimation;

NUVFetchedResultsTableController::NUVFetchedResultsTableController() = default;

NUVFetchedResultsTableController::~NUVFetchedResultsTableController() = default;

// Needs an object already owned by a std::shared_ptr, since shared_from_this() has no owner to
// share inside a constructor; initWithTableView therefore makes the controller first and attaches
// the table second. With a null table the callbacks still mark changes but edit nothing.
void NUVFetchedResultsTableController::attachTableView(std::shared_ptr<platform::ListView> tableView) {
    tableView_ = std::move(tableView);
    if (!tableView_) return;
    auto self = std::static_pointer_cast<NUVFetchedResultsTableController>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
}

void NUVFetchedResultsTableController::setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller) {
    // Setting the held list again ends here, without a second pass through the base or a reload.
    if (controller == fetchedResultsController()) return;
    NUVFetchedResultsController::setFetchedResultsController(std::move(controller));
    // The argument was moved from on the line above, so the test has to ask the getter for the
    // stored list.
    if (fetchedResultsController() && tableView_) tableView_->reloadData();
}

void NUVFetchedResultsTableController::startFetching() {
    // The base goes first so that the reload reads the counts the fetch left behind.
    NUVFetchedResultsController::startFetching();
    if (tableView_) tableView_->reloadData();
}

// Does not reload by itself: a true result leaves that to the caller. The mark is also set by sets
// that reached the table, so true can come from a change applied before the suspension began.
bool NUVFetchedResultsTableController::endSuspensionOfUpdatesDueToContextChanges() {
    suspended_ = false;
    return std::exchange(dataChanged_, false);
}

std::size_t NUVFetchedResultsTableController::numberOfSections(platform::ListView&) {
    auto controller = fetchedResultsController();
    return controller ? controller->sections().size() : 0;
}

std::size_t NUVFetchedResultsTableController::numberOfRows(platform::ListView&, std::size_t section) {
    auto controller = fetchedResultsController();
    // A section past the end yields no rows instead of an index out of range: with 2 sections,
    // asking for section 2 gives 0. A missing list is tested first because sections() is read
    // through it.
    if (!controller || section >= controller->sections().size()) return 0;
    return controller->sections()[section].numberOfObjects();
}

std::optional<std::string> NUVFetchedResultsTableController::titleForHeader(platform::ListView&, std::size_t section) {
    auto controller = fetchedResultsController();
    if (!controller || section >= controller->sections().size()) return std::nullopt;
    return controller->sections()[section].name;
}

std::vector<std::string> NUVFetchedResultsTableController::sectionIndexTitles(platform::ListView&) {
    auto controller = fetchedResultsController();
    return controller ? controller->sectionIndexTitles() : std::vector<std::string>{};
}

std::size_t NUVFetchedResultsTableController::sectionForSectionIndexTitle(platform::ListView&, const std::string& title,
                                                                          std::size_t index) {
    auto controller = fetchedResultsController();
    // Without a list the position in the index doubles as the section, so title 3 leads to section
    // 3.
    return controller ? controller->sectionForSectionIndexTitle(title, index) : index;
}

void NUVFetchedResultsTableController::controllerWillChangeContent(platform::FetchedResultsController&) {
    // Marked before the suspension test, so a set the table does not see is still reported by
    // endSuspensionOfUpdatesDueToContextChanges().
    dataChanged_ = true;
    if (suspended_ || !tableView_) return;
    tableView_->beginUpdates();
    // Records that a batch is open, so that controllerDidChangeContent closes no batch that was
    // not begun here.
    beganUpdates_ = true;
}

void NUVFetchedResultsTableController::controllerDidChangeSection(platform::FetchedResultsController&,
                                                                  const platform::FetchedResultsSectionInfo&,
                                                                  std::size_t sectionIndex, ChangeType type) {
    dataChanged_ = true;
    if (suspended_ || !tableView_) return;
    // Types other than insert and delete leave the sections as they are.
    if (type == ChangeType::Insert) (void)tableView_->insertSections({sectionIndex}, RowAnimation::Fade);
    if (type == ChangeType::Delete) (void)tableView_->deleteSections({sectionIndex}, RowAnimation::Fade);
}

void NUVFetchedResultsTableController::controllerDidChangeObject(platform::FetchedResultsController&,
                                                                 const std::shared_ptr<platform::ManagedObject>&,
                                                                 std::optional<platform::IndexPath> indexPath, ChangeType type,
                                                                 std::optional<platform::IndexPath> newIndexPath) {
    dataChanged_ = true;
    if (suspended_ || !tableView_) return;
    // Removal and reload use the old path, insertion the new one, and a move both; a step whose
    // path is absent is skipped. The calls' results are dropped, as a misfit is picked up from
    // endUpdates().
    switch (type) {
        case ChangeType::Insert:
            if (newIndexPath) (void)tableView_->insertRows({*newIndexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Delete:
            if (indexPath) (void)tableView_->deleteRows({*indexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Move:
            // A move from row 4 to row 1 of section 0 removes (0, 4) and inserts (0, 1).
            if (indexPath) (void)tableView_->deleteRows({*indexPath}, RowAnimation::Fade);
            if (newIndexPath) (void)tableView_->insertRows({*newIndexPath}, RowAnimation::Fade);
            break;
        case ChangeType::Update:
            if (indexPath) (void)tableView_->reloadRows({*indexPath}, RowAnimation::Fade);
            break;
    }
}

void NUVFetchedResultsTableController::controllerDidChangeContent(platform::FetchedResultsController&) {
    dataChanged_ = true;
    // A batch opened before a suspension began is still closed, or the table would wait on it.
    if (!beganUpdates_ || !tableView_) return;
    // Cleared before endUpdates(), so a change set that starts during that call finds no batch
    // marked open.
    beganUpdates_ = false;
    if (auto error = tableView_->endUpdates())
        platform::Log::info("kit", "A table's changes did not fit what it showed; reloaded: " + error->localizedDescription());
}

}  // namespace zova
