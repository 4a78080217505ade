#pragma once
// Binds a table given at creation to a fetched-results list: it is the table's data source and
// delegate, answers the counts, header titles and index from the list, and applies each change set
// of the list as one batch of faded row and section changes. While updates are suspended the table
// is left alone and only the data-changed mark is set. Subclasses give the fetch
// (initFetchedResultsControllers) and the cells. Main thread only; held in a std::shared_ptr.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"

namespace platform {
class ListView;
}

namespace zova {

class NUVFetchedResultsTableController : public NUVFetchedResultsController,
                                         public platform::ListViewDataSource,
                                         public platform::ListViewDelegate {
public:
    // Keeps the table and becomes its data source and delegate.
    template <class T = NUVFetchedResultsTableController, class... Args>
    static std::shared_ptr<T> initWithTableView(std::shared_ptr<platform::ListView> tableView, Args&&... args) {
        auto controller = std::make_shared<T>(std::forward<Args>(args)...);
        controller->attachTableView(std::move(tableView));
        return controller;
    }
    NUVFetchedResultsTableController();
    ~NUVFetchedResultsTableController() override;

    const std::shared_ptr<platform::ListView>& tableView() const { return tableView_; }

    // The base's, then the table reloaded (when a list is held).
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    // The base's, then the table reloaded (also without a list).
    void startFetching();

    void startSuspensionOfUpdatesDueToContextChanges() { suspended_ = true; }
    // Clears the suspension; whether anything changed since the mark was last cleared (clearing it).
    bool endSuspensionOfUpdatesDueToContextChanges();
    bool suspendAutomaticTrackingOfChangesInManagedObjectContext() const { return suspended_; }
    bool beganUpdates() const { return beganUpdates_; }
    bool dataChanged() const { return dataChanged_; }

    // Data source: the list's sections and objects; no cell (subclasses give them).
    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView&, const platform::IndexPath&) override { return nullptr; }
    std::optional<std::string> titleForHeader(platform::ListView&, std::size_t section) override;
    std::vector<std::string> sectionIndexTitles(platform::ListView&) override;
    std::size_t sectionForSectionIndexTitle(platform::ListView&, const std::string& title, std::size_t index) override;

    // The list's change callbacks.
    void controllerWillChangeContent(platform::FetchedResultsController&) override;
    void controllerDidChangeSection(platform::FetchedResultsController&, const platform::FetchedResultsSectionInfo&,
                                    std::size_t sectionIndex, ChangeType type) override;
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<platform::IndexPath> indexPath, ChangeType type,
                                   std::optional<platform::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::FetchedResultsController&) override;

protected:
    void attachTableView(std::shared_ptr<platform::ListView> tableView);

private:
    std::shared_ptr<platform::ListView> tableView_;
    bool suspended_ = false;
    bool beganUpdates_ = false;
    bool dataChanged_ = false;
};

}  // namespace zova
