#pragma once
// A grid screen bound to a fetched-results list: one section of every fetched object, each change
// set recorded and replayed at its end (NUVFetchedResultsChanges). Suspension only marks; recording
// goes on. Loading the view makes the change lists, registers for logout, then calls
// initFetchedResultsControllers. Subclasses give the fetch and the cells. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Zova/kit/NUVFetchedResultsAttachment.hpp"
#include "Zova/kit/NUVFetchedResultsChanges.hpp"

namespace zova {

class NUVFetchedResultsCollectionViewController : public platform::GridViewController,
                                                  public platform::FetchedResultsControllerDelegate {
public:
    explicit NUVFetchedResultsCollectionViewController(std::shared_ptr<platform::GridLayout> layout);
    ~NUVFetchedResultsCollectionViewController() override;
    std::string_view className() const override { return "NUVFetchedResultsCollectionViewController"; }

    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return attachment_.controller();
    }
    // A different list is kept and fetched; the same list again does nothing.
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    void performFetch(const std::shared_ptr<platform::FetchedResultsController>& controller);
    // Delegate again, fetched, the grid reloaded (also without a list).
    void startFetching();
    void stopFetching();
    void applicationWillLogout();
    virtual void initFetchedResultsControllers() {}

    void startSuspensionOfUpdatesDueToContextChanges() { suspended_ = true; }
    bool endSuspensionOfUpdatesDueToContextChanges();
    bool suspendAutomaticTrackingOfChangesInManagedObjectContext() const { return suspended_; }
    bool dataChanged() const { return dataChanged_; }
    bool shouldReloadCollectionViewToPreventKnownIssue();

    const std::vector<NUVFetchedResultsObjectChange>& objectChanges() const { return objectChanges_; }
    const std::vector<NUVFetchedResultsSectionChange>& sectionChanges() const { return sectionChanges_; }
    NUVFetchedResultsChanges::Replay lastReplay() const { return lastReplay_; }

    void viewDidLoad() override;

    // One section of every fetched object (the section asked is ignored).
    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath&) override { return nullptr; }

    void controllerWillChangeContent(platform::FetchedResultsController&) override;
    void controllerDidChangeSection(platform::FetchedResultsController&, const platform::FetchedResultsSectionInfo&,
                                    std::size_t sectionIndex, ChangeType type) override;
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<platform::IndexPath> indexPath, ChangeType type,
                                   std::optional<platform::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::FetchedResultsController&) override;

private:
    NUVFetchedResultsAttachment attachment_;
    std::vector<NUVFetchedResultsObjectChange> objectChanges_;
    std::vector<NUVFetchedResultsSectionChange> sectionChanges_;
    NUVFetchedResultsChanges::Replay lastReplay_ = NUVFetchedResultsChanges::Replay::Nothing;
    bool suspended_ = false;
    bool dataChanged_ = false;
};

}  // namespace zova
