#pragma once
// The asset collection screen: a grid of cards (tablet) or a list of rows (phone) of learn assets
// under the collection header, with the search row when search is on and the empty-list message.
// What it lists is its configuration, copied to its data source on every reload. The base of the
// guided-learning screen and the course resource list: the operations they replace are virtual
// (a subclass answers instantiateDataSource with its own data source). Made from its scene (search
// on) or in code (search off). Main thread only; held in a std::shared_ptr.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class FetchedResultsController;
class GridView;
class Label;
class LayoutBuilder;
class LayoutConstraint;
class View;
}  // namespace platform

namespace zova {

class NUVLearnMultipleAssetCollectionControllerTavix;

class NUVLearnMultipleAssetCollectionViewControllerTavix : public platform::ViewController {
public:
    static constexpr const char* LayoutName = "NUVLearnMultipleAssetCollectionViewControllerTavix";
    static constexpr const char* NoResultsTitleKey = "NUV.PROFILE.PROFILE.VIEWAS.NO.RESULTS.TITLE";
    static constexpr const char* MediaPlayerDidCloseNotification = "MediaPlayerDidCloseNotification";
    static constexpr const char* TrainingModeChangeNotification = "TrainingModeChangeNotification";
    static constexpr std::uint32_t NoResultsTextColor = 0xBCBCBC;
    // The search row's height, and the offset that scrolls it out of sight.
    static constexpr double SearchRowHeight = 44;
    static constexpr double SearchHiddenOffset = 54;
    static constexpr std::int64_t SearchTopPadding = 45;
    static constexpr std::int64_t DefaultCellPadding = 45;

    NUVLearnMultipleAssetCollectionViewControllerTavix();
    ~NUVLearnMultipleAssetCollectionViewControllerTavix() override;
    std::string_view className() const override { return "NUVLearnMultipleAssetCollectionViewControllerTavix"; }

    // The screen as its scene makes it: search on.
    static std::shared_ptr<NUVLearnMultipleAssetCollectionViewControllerTavix> instantiateFromScene();
    // The scene's views (grid, empty-list view and label) for `owner`: a subclass's layout uses it too.
    static void buildSceneContents(platform::LayoutBuilder& build);
    static void registerLayout();

    const std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix>& collectionDataController() const {
        return collectionDataController_;
    }
    std::shared_ptr<platform::GridView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<platform::View> noResultsView() const { return noResultsView_.lock(); }
    std::shared_ptr<platform::Label> noResultsLabel() const { return noResultsLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> noResultsLabelVerticalConstraint() const {
        return noResultsLabelVerticalConstraint_.lock();
    }

    // Configuration.
    const std::optional<std::vector<std::int64_t>>& assetIDs() const { return assetIDs_; }
    void setAssetIDs(std::optional<std::vector<std::int64_t>> ids) { assetIDs_ = std::move(ids); }
    const std::optional<std::int64_t>& principalCategoryID() const { return principalCategoryID_; }
    void setPrincipalCategoryID(std::optional<std::int64_t> id) { principalCategoryID_ = id; }
    bool isSearchEnabled() const { return searchEnabled_; }
    void setSearchEnabled(bool enabled) { searchEnabled_ = enabled; }
    const std::shared_ptr<platform::FetchedResultsController>& searchFetchedResultsController() const {
        return searchFetchedResultsController_;
    }
    void setSearchFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller) {
        searchFetchedResultsController_ = std::move(controller);
    }
    std::int64_t topCellPading() const { return topCellPading_; }
    void setTopCellPading(std::int64_t points) { topCellPading_ = points; }
    std::int64_t bottomCellPading() const { return bottomCellPading_; }
    void setBottomCellPading(std::int64_t points) { bottomCellPading_ = points; }
    bool isShownAsFullScreenModal() const { return showAsFullScreenModal_; }
    void setShowAsFullScreenModal(bool modal) { showAsFullScreenModal_ = modal; }
    const std::string& headerDescription() const { return headerDescription_; }
    void setHeaderDescription(std::string text) { headerDescription_ = std::move(text); }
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
    std::int64_t presentationType() const { return presentationType_; }
    void setPresentationType(std::int64_t type) { presentationType_ = type; }
    bool shouldUseDiplayOrder() const { return useDisplayOrder_; }
    void setUseDisplayOrder(bool use) { useDisplayOrder_ = use; }
    virtual bool hasSections() const { return false; }

    virtual void reloadData();
    virtual std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> instantiateDataSource();
    virtual void initCollectionViewDelegate();
    virtual void layoutCollectionView(platform::Size size);
    virtual void updateContentOffset();
    void updateResultsMessage();
    void clearSearch();
    void mediaPlayerClosed(const platform::Notification& notification);
    void trainingModeChanged(const platform::Notification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

protected:
    // The header's fields handed to the data source (first appearance).
    void handHeaderToDataSource();

private:
    std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> collectionDataController_;
    std::weak_ptr<platform::GridView> collectionView_;
    std::weak_ptr<platform::View> noResultsView_;
    std::shared_ptr<platform::View> noResultsViewHeld_;
    std::weak_ptr<platform::Label> noResultsLabel_;
    std::weak_ptr<platform::LayoutConstraint> noResultsLabelVerticalConstraint_;
    std::optional<std::vector<std::int64_t>> assetIDs_;
    std::optional<std::int64_t> principalCategoryID_;
    bool searchEnabled_ = false;
    std::shared_ptr<platform::FetchedResultsController> searchFetchedResultsController_;
    std::int64_t topCellPading_ = 0;
    std::int64_t bottomCellPading_ = 0;
    bool showAsFullScreenModal_ = false;
    std::string headerDescription_;
    std::optional<std::int64_t> totalSectionCount_, completedSectionCount_, totalEntityCount_, completedEntityCount_;
    bool showProgress_ = false;
    std::int64_t presentationType_ = 0;
    bool useDisplayOrder_ = false;
    platform::NotificationCenter::Observation mediaPlayerObserver_;
    platform::NotificationCenter::Observation trainingModeObserver_;
};

}  // namespace zova
