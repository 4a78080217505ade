#pragma once
// One horizontal row of the learner's assets for a host screen: favourites (cell type 2) or
// recently viewed (3), the twelve newest of a fetch over the learn store's main context, counted
// up to 20 for the host. Type 6 is the collections row (NUVLearnAssetCategorySingleRowCollection-
// ViewController). It is its grid's data source, delegate and flow-layout delegate; taps and
// "see all" go to the host (NUVLearnViewDelegate, held weakly). Main thread only; made with
// initWithCellType and held in a std::shared_ptr.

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

class NUVLearnAssetSingleRowCollectionViewController : public NUVFetchedResultsCollectionController,
                                                       public platform::FlowLayoutDelegate {
public:
    static constexpr std::int64_t CellTypeFavorites = 2;
    static constexpr std::int64_t CellTypeRecentlyViewed = 3;
    static constexpr std::int64_t CellTypeCard = 6;
    static constexpr std::size_t FetchLimit = 12;
    static constexpr std::size_t CountLimit = 20;
    static constexpr const char* FavoritesTitleKey = "NUV.LEARN.FAVORITES.TITLE";
    static constexpr const char* RecentlyViewedTitleKey = "NUV.LEARN.RECENTLYVIEWED.TITLE";

    // The row of that type over the context (the learn store's main context when none), its
    // list built at once (nothing without a signed-in learner).
    static std::shared_ptr<NUVLearnAssetSingleRowCollectionViewController> initWithCellType(
        std::int64_t cellType, std::shared_ptr<platform::ManagedObjectContext> context = nullptr);

    std::int64_t cellType() const { return cellType_; }
    const std::string& categoryTitle() const { return categoryTitle_; }
    void setCategoryTitle(std::string title) { categoryTitle_ = std::move(title); }
    std::size_t totalFetchableObjects() const { return totalFetchableObjects_; }
    std::shared_ptr<NUVLearnViewDelegate> learnDelegate() const { return learnDelegate_.lock(); }
    void setLearnDelegate(const std::shared_ptr<NUVLearnViewDelegate>& delegate) { learnDelegate_ = delegate; }

    // Keeps the grid as its data source and delegate, registers the row's cell and reloads.
    void attachCollectionView(std::shared_ptr<platform::GridView> collectionView);

    std::int64_t currentPrincipalCategoryID() const;
    std::string cellIdentiferForCellType() const;
    platform::Size cellSize() const;
    void seeAll();

    void initFetchedResultsControllers() override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::optional<platform::Size> sizeForItem(platform::GridView&, platform::FlowLayout&, const platform::IndexPath&) override {
        return cellSize();
    }

protected:
    NUVLearnAssetSingleRowCollectionViewController(std::int64_t cellType, std::shared_ptr<platform::ManagedObjectContext> context);
    const std::shared_ptr<platform::ManagedObjectContext>& context() const { return context_; }
    template <class Row>
    static std::shared_ptr<Row> made(std::shared_ptr<Row> row) {
        row->initFetchedResultsControllers();
        return row;
    }

private:
    std::int64_t cellType_;
    std::string categoryTitle_;
    std::size_t totalFetchableObjects_ = 0;
    std::weak_ptr<NUVLearnViewDelegate> learnDelegate_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
};

}  // namespace zova
