#pragma once
// Binds a grid (set by the subclass) to a fetched-results list: one section of the list's objects,
// and each change set recorded and replayed at its end (NUVFetchedResultsChanges). A subclass that
// shows the fetch in another section of a bigger grid answers that section in sectionWithData;
// every recorded path is moved into it. Suspension only marks; recording goes on (an off-screen
// grid is reloaded in full anyway). Subclasses give the fetch and the cells. Main thread only;
// held in a std::shared_ptr.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Zova/kit/NUVFetchedResultsChanges.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"

namespace platform {
class GridView;
}

namespace zova {

class NUVFetchedResultsCollectionController : public NUVFetchedResultsController,
                                              public platform::GridViewDataSource,
                                              public platform::GridViewDelegate {
public:
    NUVFetchedResultsCollectionController();
    ~NUVFetchedResultsCollectionController() override;

    const std::shared_ptr<platform::GridView>& collectionView() const { return collectionView_; }
    // Keeps the grid and becomes its data source (the delegate is the subclass's choice).
    void setCollectionView(std::shared_ptr<platform::GridView> collectionView);

    // The base's, then the grid reloaded (when a list is held).
    void setFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller);
    // The base's, then the grid reloaded.
    void startFetching();

    void startSuspensionOfUpdatesDueToContextChanges() { suspended_ = true; }
    bool endSuspensionOfUpdatesDueToContextChanges();
    bool suspendAutomaticTrackingOfChangesInManagedObjectContext() const { return suspended_; }
    bool dataChanged() const { return dataChanged_; }

    // The grid section showing the fetch.
    virtual unsigned sectionWithData() const { return 0; }
    bool shouldReloadCollectionViewToPreventKnownIssue() const;

    const std::vector<NUVFetchedResultsObjectChange>& objectChanges() const { return objectChanges_; }
    const std::vector<NUVFetchedResultsSectionChange>& sectionChanges() const { return sectionChanges_; }
    // What the last change set's replay did.
    NUVFetchedResultsChanges::Replay lastReplay() const { return lastReplay_; }

    // Data source: one section; its objects from the list's section (0 for one it lacks).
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
    std::shared_ptr<platform::GridView> collectionView_;
    std::vector<NUVFetchedResultsObjectChange> objectChanges_;
    std::vector<NUVFetchedResultsSectionChange> sectionChanges_;
    NUVFetchedResultsChanges::Replay lastReplay_ = NUVFetchedResultsChanges::Replay::Nothing;
    bool suspended_ = false;
    bool dataChanged_ = false;
};

}  // namespace zova
