#pragma once
// The what's-new grid for a host screen: the learner's twelve newest new, not completed assets,
// three rows deep, scrolling sideways; counted up to 20 for the host. It is its grid's data
// source, delegate and flow-layout delegate. A path the list no longer holds gives an empty cell
// and one reload of the grid on a later main turn. Main thread only; held in a std::shared_ptr.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVLearnViewDelegate;

class NUVLearnAssetMultiRowCollectionViewController : public NUVFetchedResultsCollectionController,
                                                      public platform::FlowLayoutDelegate {
public:
    static constexpr const char* WhatIsNewTitleKey = "NUV.LEARN.WHATISNEW.TITLE";
    static constexpr double PhoneCellWidth = 275;
    static constexpr double TabletCellWidth = 310;
    static constexpr double CellHeight = 60;

    static std::shared_ptr<NUVLearnAssetMultiRowCollectionViewController> make(
        std::shared_ptr<platform::ManagedObjectContext> context = nullptr);

    const std::string& categoryTitle() const { return categoryTitle_; }
    std::size_t totalFetchableObjects() const { return totalFetchableObjects_; }
    std::shared_ptr<NUVLearnViewDelegate> learnDelegate() const { return learnDelegate_.lock(); }
    void setLearnDelegate(const std::shared_ptr<NUVLearnViewDelegate>& delegate) { learnDelegate_ = delegate; }
    // Reloads asked for by paths the list no longer held.
    int queuedReloads() const { return queuedReloads_; }

    void attachCollectionView(std::shared_ptr<platform::GridView> collectionView);
    void seeAll();
    static double cellWidth();

    void initFetchedResultsControllers() override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::optional<platform::Size> sizeForItem(platform::GridView&, platform::FlowLayout&, const platform::IndexPath&) override;

private:
    explicit NUVLearnAssetMultiRowCollectionViewController(std::shared_ptr<platform::ManagedObjectContext> context);
    void queueReload();

    std::string categoryTitle_;
    std::size_t totalFetchableObjects_ = 0;
    std::weak_ptr<NUVLearnViewDelegate> learnDelegate_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    int queuedReloads_ = 0;
};

}  // namespace zova
