#pragma once
// The collections row (cell type 6): the learner's visible collections not hidden in resources,
// not completed first, then featured, newest, by title (descending), as many as
// "MAX_COLLECTIONS_DISPLAYED" allows (50 when unset). A tap hands the collection to the host; any
// change reloads the whole row. Main thread only.

#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewController.hpp"

namespace zova {

class NUVLearnAssetCategorySingleRowCollectionViewController : public NUVLearnAssetSingleRowCollectionViewController {
public:
    static constexpr const char* MaxCollectionsKey = "MAX_COLLECTIONS_DISPLAYED";
    static constexpr std::size_t DefaultMaxCollections = 50;

    static std::shared_ptr<NUVLearnAssetCategorySingleRowCollectionViewController> make(
        std::shared_ptr<platform::ManagedObjectContext> context = nullptr);

    void initFetchedResultsControllers() override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    void controllerWillChangeContent(platform::FetchedResultsController&) override {}
    void controllerDidChangeSection(platform::FetchedResultsController&, const platform::FetchedResultsSectionInfo&, std::size_t,
                                    ChangeType) override {}
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<platform::IndexPath>, ChangeType, std::optional<platform::IndexPath>) override {}
    void controllerDidChangeContent(platform::FetchedResultsController&) override;

private:
    using NUVLearnAssetSingleRowCollectionViewController::NUVLearnAssetSingleRowCollectionViewController;
    // The item of that row of the fetched objects, or none.
    std::shared_ptr<platform::ManagedObject> objectAtRow(std::size_t row) const;
};

}  // namespace zova
