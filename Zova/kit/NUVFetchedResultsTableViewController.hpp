#pragma once
// A list screen bound to a fetched-results list and, when a subclass sets a search controller, to
// a search twin of it (same entity, order, batch, limit, predicate and sections; fetched only once
// it is current). The twin is current while the search is active with text in its bar, and answers
// for the search results list; the main list answers for the screen's own. Each change set is one
// batch on the caller's list (faded, updates reloaded without animation); while updates are
// suspended the list is left alone and only the data-changed mark is set. A batch the list refuses
// leaves it reloaded in full and the next change set batches again. Loading the view registers for
// logout, then calls initFetchedResultsControllers. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/Predicate.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/kit/NUVFetchedResultsAttachment.hpp"

namespace platform {
class SearchController;
}

namespace zova {

class NUVFetchedResultsTableViewController : public platform::ListViewController,
                                             public platform::FetchedResultsControllerDelegate {
public:
    explicit NUVFetchedResultsTableViewController(platform::ListView::Style style = platform::ListView::Style::Plain);
    ~NUVFetchedResultsTableViewController() override;
    std::string_view className() const override { return "NUVFetchedResultsTableViewController"; }

    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return attachment_.controller();
    }
    // A different list is kept, fetched, the table reloaded and a new twin built; none empties the
    // table and drops the twin. The same list again does nothing.
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    void performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller);
    // On the current list only: delegate again and fetched / no more changes reported.
    void startFetching();
    void stopFetching();
    void applicationWillLogout();
    virtual void initFetchedResultsControllers() {}

    const std::shared_ptr<platform::FetchedResultsController>& searchFetchedResultsController() const { return search_; }
    const std::shared_ptr<platform::SearchController>& searchController() const { return searchController_; }
    void setSearchController(std::shared_ptr<platform::SearchController> controller) { searchController_ = std::move(controller); }
    const std::optional<platform::Predicate>& searchFetchRequestPredicate() const { return searchPredicate_; }

    std::shared_ptr<platform::FetchedResultsController> currentFetchedResultsController() const;
    std::shared_ptr<platform::FetchedResultsController> currentFetchedResultsController(const platform::ListView& tableView);
    std::shared_ptr<platform::ListView> currentTableView();
    std::shared_ptr<platform::ListView> currentTableView(const platform::FetchedResultsController& controller);

    void startSuspensionOfUpdatesDueToContextChanges() { suspended_ = true; }
    bool endSuspensionOfUpdatesDueToContextChanges();
    bool suspendAutomaticTrackingOfChangesInManagedObjectContext() const { return suspended_; }
    bool beganUpdates() const { return beganUpdates_; }
    bool dataChanged() const { return dataChanged_; }

    void viewDidLoad() override;

    // Data source, from the list that answers for the table asked.
    std::size_t numberOfSections(platform::ListView& tableView) override;
    std::size_t numberOfRows(platform::ListView& tableView, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView&, const platform::IndexPath&) override { return nullptr; }
    std::optional<std::string> titleForHeader(platform::ListView& tableView, std::size_t section) override;
    std::vector<std::string> sectionIndexTitles(platform::ListView& tableView) override;
    std::size_t sectionForSectionIndexTitle(platform::ListView& tableView, const std::string& title, std::size_t index) override;
    // Rows of the screen's own table only.
    bool canEditRow(platform::ListView& tableView, const platform::IndexPath&) override;

    void controllerWillChangeContent(platform::FetchedResultsController&) override;
    void controllerDidChangeSection(platform::FetchedResultsController&, const platform::FetchedResultsSectionInfo&,
                                    std::size_t sectionIndex, ChangeType type) override;
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<platform::IndexPath> indexPath, ChangeType type,
                                   std::optional<platform::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::FetchedResultsController&) override;

private:
    void buildSearchTwin();
    std::weak_ptr<platform::FetchedResultsControllerDelegate> weakDelegate();

    NUVFetchedResultsAttachment attachment_;
    std::shared_ptr<platform::FetchedResultsController> search_;
    std::shared_ptr<platform::SearchController> searchController_;
    std::optional<platform::Predicate> searchPredicate_;
    std::weak_ptr<platform::ListView> batchTable_;
    bool suspended_ = false;
    bool beganUpdates_ = false;
    bool dataChanged_ = false;
};

}  // namespace zova
