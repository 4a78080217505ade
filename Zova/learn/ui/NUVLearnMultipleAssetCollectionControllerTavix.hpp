#pragma once
// The data source and delegate of the asset collection screen: builds the fetch from its source
// (asset IDs, a ready fetched-results list, or a principal category; the learner's own lists below
// zero), serves the card cells (tablet) or rows (phone), answers the flow layout, builds the
// collection header and opens the pager on a tap (the square modal on a tablet, a bounce push on a
// phone). The base of the guided-learning screen's and the course resource list's data sources:
// the operations they replace are virtual. Main thread only; made with make() (or a subclass's
// own) and held in a std::shared_ptr.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/Predicate.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"

namespace platform {
class FetchedResultsController;
class GridCell;
class NavigationController;
class ReusableView;
class ViewController;
struct Notification;
}  // namespace platform

namespace zova {

class NUVCollectionScrollDelegate;
class NUVGuidedLearningTavixHeaderCell;
class NUVLearnAssetDetailDisplayModalHelper;
class NUVLearnAssetUserData;
class NUVNavigationControllerDelegate;

class NUVLearnMultipleAssetCollectionControllerTavix : public NUVFetchedResultsCollectionController,
                                                       public platform::FlowLayoutDelegate {
public:
    static constexpr const char* TavixCellIdentifier = "Cell";
    static constexpr const char* PalmetCellIdentifier = "CIDLearnAssetPalmetMultipleCollectionViewCell";
    static constexpr const char* TavixCellLayout = "NUVLearnMultipleAssetCollectionViewCellTavix";
    static constexpr const char* PalmetCellLayout = "NUVLearnMultipleAssetCollectionViewCellPalmet";
    static constexpr const char* SectionHeaderIdentifier = "CIDGuidedLearningSectionHeaderCell";
    static constexpr const char* CollectionHeaderIdentifier = "CIDLearnAssetMultipleHeaderCollectionViewCell";
    static constexpr const char* ImagesFetchedNotification = "LearnAssetImagesFetchedNotification";
    static constexpr const char* SectionsProgressKey = "NUV.COLLECTIONS.SECTIONS.COMPLETION.PROGRESS.TITLE";
    static constexpr const char* EntitiesProgressKey = "NUV.COLLECTIONS.ENTITIES.COMPLETION.PROGRESS.TITLE";
    static constexpr const char* HeaderPlaceholderImage = "learnAssetDetailsBigLandscapePlaceHolder";
    // Below this spacing one item fewer goes on a row.
    static constexpr double MinimumComfortableSpacing = 18;

    static std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> make();
    ~NUVLearnMultipleAssetCollectionControllerTavix() override;

    // The source (initFetchedResultsControllers: ids, else the ready list, else the category).
    const std::optional<std::vector<std::int64_t>>& assetIDs() const { return assetIDs_; }
    void setAssetIDs(std::optional<std::vector<std::int64_t>> ids) { assetIDs_ = std::move(ids); }
    const std::optional<std::int64_t>& principalCategoryID() const { return principalCategoryID_; }
    void setPrincipalCategoryID(std::optional<std::int64_t> id) { principalCategoryID_ = id; }
    const std::shared_ptr<platform::FetchedResultsController>& searchFetchedResultsController() const {
        return searchFetchedResultsController_;
    }
    void setSearchFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller) {
        searchFetchedResultsController_ = std::move(controller);
    }

    // Header contents.
    const std::optional<std::int64_t>& totalSectionCount() const { return totalSectionCount_; }
    void setTotalSectionCount(std::optional<std::int64_t> count) { totalSectionCount_ = count; }
    const std::optional<std::int64_t>& completedSectionCount() const { return completedSectionCount_; }
    void setCompletedSectionCount(std::optional<std::int64_t> count) { completedSectionCount_ = count; }
    const std::optional<std::int64_t>& totalEntityCount() const { return totalEntityCount_; }
    void setTotalEntityCount(std::optional<std::int64_t> count) { totalEntityCount_ = count; }
    const std::optional<std::int64_t>& completedEntityCount() const { return completedEntityCount_; }
    void setCompletedEntityCount(std::optional<std::int64_t> count) { completedEntityCount_ = count; }
    bool showProgress() const { return showProgress_; }
    void setShowProgress(bool show) { showProgress_ = show; }
    const std::string& headerDescription() const { return headerDescription_; }
    void setHeaderDescription(std::string text) { headerDescription_ = std::move(text); }
    const std::string& imagePath() const { return imagePath_; }
    void setImagePath(std::string path) { imagePath_ = std::move(path); }
    const std::optional<platform::Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<platform::Color> color) { textColor_ = color; }

    std::int64_t topCellPading() const { return topCellPading_; }
    void setTopCellPading(std::int64_t points) { topCellPading_ = points; }
    std::int64_t bottomCellPading() const { return bottomCellPading_; }
    void setBottomCellPading(std::int64_t points) { bottomCellPading_ = points; }
    std::int64_t presentationType() const { return presentationType_; }
    void setPresentationType(std::int64_t type) { presentationType_ = type; }
    bool asyncImageLoad() const { return asyncImageLoad_; }
    void setAsyncImageLoad(bool async) { asyncImageLoad_ = async; }
    bool isCellRegistered() const { return cellRegistered_; }
    const std::string& cellReusedIdentfier() const { return cellReusedIdentfier_; }
    const std::string& sectionHeaderReuseIdentifier() const { return sectionHeaderReuseIdentifier_; }

    // Held weakly.
    std::shared_ptr<NUVCollectionScrollDelegate> collectionScrollDelegate() const { return collectionScrollDelegate_.lock(); }
    void setCollectionScrollDelegate(const std::shared_ptr<NUVCollectionScrollDelegate>& delegate) {
        collectionScrollDelegate_ = delegate;
    }
    // The controller the tablet pager is presented on (held weakly).
    std::shared_ptr<platform::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<platform::ViewController>& controller) { delegate_ = controller; }
    std::shared_ptr<platform::NavigationController> parentNavigationController() const {
        return parentNavigationController_.lock();
    }
    void setParentNavigationController(const std::shared_ptr<platform::NavigationController>& navigation) {
        parentNavigationController_ = navigation;
    }
    const std::shared_ptr<NUVLearnAssetDetailDisplayModalHelper>& displayModalHelper() const { return displayModalHelper_; }
    const std::shared_ptr<NUVNavigationControllerDelegate>& navigationControllerdelegate() const {
        return navigationControllerdelegate_;
    }

    // The assets in the order of the ids (none: the fetch order), and after a search's filter.
    const std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>>& displayOrderArray() const {
        return displayOrderArray_;
    }
    const std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>>& filteredDisplayOrderArray() const {
        return filteredDisplayOrderArray_;
    }
    // The source's predicate without search text (none: no source built).
    const std::optional<platform::Predicate>& currentPredicate() const { return currentPredicate_; }

    // Keeps the grid as its data source and delegate (and its flow layout's delegate).
    void attachCollectionView(std::shared_ptr<platform::GridView> collectionView);

    void initFetchedResultsControllers() override;
    // Fills the display order from the ids; false (and no order) when some id was not fetched.
    virtual bool createDisplayOrder();
    // None when the path lies outside what is listed.
    virtual std::shared_ptr<NUVLearnAssetUserData> assetForIndexPath(const platform::IndexPath& path);
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> assetIDArray() const;
    void registerCells();
    virtual std::shared_ptr<platform::GridCell> fetchCellForTavix(platform::GridView& grid, const platform::IndexPath& path);
    virtual void collectionViewTavix(platform::GridView& grid, const platform::IndexPath& path);
    virtual void collectionViewPalmet(platform::GridView& grid, const platform::IndexPath& path);
    // The spacing between items, and the side insets, for the grid's width and the item width.
    double minimumSpacing() const;
    static double minimumSpacingForWidth(double gridWidth, double itemWidth);
    virtual std::shared_ptr<platform::ReusableView> guidedLearningHeaderView(platform::GridView& grid,
                                                                             const platform::IndexPath& path);
    // The header's height for its image height and description height (what the header answers).
    double collectionHeaderHeight(double imageHeight, double descriptionHeight) const;
    // Where the collection header goes and how big it is, for the grid's width and the idiom.
    struct HeaderGeometry {
        platform::Size image;
        double margin = 0, padding = 0, descriptionWidth = 0, descriptionHeight = 0;
        platform::Size reference;
    };
    HeaderGeometry headerGeometry(const platform::GridView& grid) const;
    // The plain screen shows the header above its grid when it has something to say (a
    // description, a picture or progress); with search the search row leads instead.
    virtual bool showsCollectionHeader() const;
    bool showProgressInHeader() const;
    virtual bool hasSections() const { return false; }
    // The fetch again and the data section reloaded alone (hides the base's: no full reload).
    void startFetching();
    void reloadImage(const platform::Notification& notification);

    // Grid answers.
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;
    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout& layout,
                                              const platform::IndexPath& path) override;
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                        std::size_t section) override;
    std::optional<double> minimumLineSpacingForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                       std::size_t section) override;
    std::optional<double> minimumInteritemSpacingForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                            std::size_t section) override;
    std::optional<platform::Size> referenceSizeForHeader(platform::GridView& grid, platform::FlowLayout& layout,
                                                         std::size_t section) override;

protected:
    NUVLearnMultipleAssetCollectionControllerTavix();
    // Observers and the like that need the shared pointer; make() and subclasses' makers call it.
    virtual void didMake();
    template <class T>
    static std::shared_ptr<T> made(std::shared_ptr<T> controller) {
        controller->didMake();
        return controller;
    }
    void setCurrentPredicate(std::optional<platform::Predicate> predicate) { currentPredicate_ = std::move(predicate); }
    void setFilteredDisplayOrderArray(std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> items) {
        filteredDisplayOrderArray_ = std::move(items);
    }
    std::size_t fetchedCount() const;
    // The list's request with another predicate (a list is built again: its request is fixed);
    // fetched, the grid left alone.
    void replaceFetchPredicate(std::optional<platform::Predicate> predicate);

private:
    std::optional<std::vector<std::int64_t>> assetIDs_;
    std::optional<std::int64_t> principalCategoryID_;
    std::shared_ptr<platform::FetchedResultsController> searchFetchedResultsController_;
    std::optional<std::int64_t> totalSectionCount_, completedSectionCount_, totalEntityCount_, completedEntityCount_;
    bool showProgress_ = false;
    std::string headerDescription_;
    std::string imagePath_;
    std::optional<platform::Color> textColor_;
    std::int64_t topCellPading_ = 0;
    std::int64_t bottomCellPading_ = 0;
    std::int64_t presentationType_ = 0;
    bool asyncImageLoad_ = false;
    bool cellRegistered_ = false;
    std::string cellReusedIdentfier_;
    std::string sectionHeaderReuseIdentifier_ = SectionHeaderIdentifier;
    std::weak_ptr<NUVCollectionScrollDelegate> collectionScrollDelegate_;
    std::weak_ptr<platform::ViewController> delegate_;
    std::weak_ptr<platform::NavigationController> parentNavigationController_;
    std::shared_ptr<NUVLearnAssetDetailDisplayModalHelper> displayModalHelper_;
    std::shared_ptr<NUVNavigationControllerDelegate> navigationControllerdelegate_;
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> displayOrderArray_;
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> filteredDisplayOrderArray_;
    std::optional<platform::Predicate> currentPredicate_;
    platform::NotificationCenter::Observation imagesObserver_;
};

}  // namespace zova
