#pragma once
// The search over the pager's assets, opened from the pager's list button. It slides up over a
// blurred snapshot of the pager, lists the assets it was given with the pager's current one
// selected, filters them as the learner types (every word of the text, ignoring case and accents,
// in the title, description or search tags) and hands the tapped asset back to the pager. Nothing
// is fetched: the screen filters the list it holds. The pager wraps it in a navigation controller
// and sets title, assets, current index, snapshot and delegate before presenting it. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/search/SearchControllerDelegate.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"

namespace platform {
class BarButtonItem;
class GradientLayer;
class Image;
class ImageView;
class SearchController;
class View;
}  // namespace platform

namespace zova {

class NUVLearnAssetDetailDelegate;
class NUVLearnAssetUserData;

class NUVLearnAssetDetailSearchViewController : public platform::ListViewController,
                                                public platform::SearchResultsUpdating,
                                                public platform::SearchControllerDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDLearnAssetDetailSearchVC";
    static constexpr const char* CellIdentifier = "LearnAssetDetailSearchCellIdentifier";
    static constexpr const char* DoneTitleKey = "NUV.LEARN.ASSET.SEARCH.DONE.TITLE";
    static constexpr const char* PlaceholderTitleKey = "NUV.LEARN.SEARCH.PLACEHOLDER.TITLE";
    static constexpr const char* CancelTitleKey = "NUV.LEARN.ASSET.CANCEL.TITLE";
    static constexpr const char* SearchIconName = "searchIcon";
    static constexpr const char* CloseActionName = "close";
    static constexpr double RowHeight = 60;
    static constexpr double SearchBarHeight = 44;
    // The navigation content is hidden in the top band and fades in below it.
    static constexpr double MaskHeight = 62;
    static constexpr double MaskFadeHeight = 12;
    static constexpr double BlurRadius = 28;

    NUVLearnAssetDetailSearchViewController();
    ~NUVLearnAssetDetailSearchViewController() override;
    std::string_view className() const override { return "NUVLearnAssetDetailSearchViewController"; }

    // Contributes the scene (screen and row layout) to the "Learn" scene.
    static bool registerScene();
    // The bundle's "searchIcon", else our own magnifier (a template).
    static std::shared_ptr<platform::Image> searchIconImage();

    const std::string& categoryTitle() const { return categoryTitle_; }
    void setCategoryTitle(std::string title) { categoryTitle_ = std::move(title); }
    const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& assets() const { return assets_; }
    void setAssets(std::vector<std::shared_ptr<NUVLearnAssetUserData>> assets) { assets_ = std::move(assets); }
    // The row of the pager's current page; outside the list selects nothing.
    std::int64_t currentAssetIndex() const { return currentAssetIndex_; }
    void setCurrentAssetIndex(std::int64_t index) { currentAssetIndex_ = index; }
    std::shared_ptr<NUVLearnAssetDetailDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NUVLearnAssetDetailDelegate>& delegate) { delegate_ = delegate; }

    // Keeps the snapshot and builds the backdrop behind the navigation controller's content (when
    // the snapshot views arrive; the previous backdrop stays otherwise).
    const std::shared_ptr<platform::Image>& parentViewImage() const { return parentViewImage_; }
    void setParentViewImage(std::shared_ptr<platform::Image> image);
    const std::shared_ptr<platform::ImageView>& screenshotView() const { return screenshotView_; }
    const std::shared_ptr<platform::ImageView>& blurredImageView() const { return blurredImageView_; }

    const std::shared_ptr<platform::SearchController>& searchController() const { return searchController_; }
    const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& searchResults() const { return searchResults_; }
    std::shared_ptr<platform::ListView> searchResultsTableView() const;
    const std::shared_ptr<platform::GradientLayer>& maskLayer() const { return maskLayer_; }
    const std::shared_ptr<platform::BarButtonItem>& doneItem() const { return doneItem_; }

    // The done item: slides the screen down over the snapshot, then dismisses it, animated.
    void close();

    // The fade masks: the navigation content's and the results table's.
    void setMaskLayerHeight(double height);
    void addNavigationBarMask();
    void addSearchControllerMask();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Portrait only on a phone; every orientation on a tablet, where it also rotates.
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::string describeLine() const override;

    // Both tables: this screen's (every asset) and the results table (the filtered ones).
    std::size_t numberOfRows(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    void updateSearchResults(platform::SearchController& controller) override;
    void willPresentSearchController(platform::SearchController& controller) override;
    void didPresentSearchController(platform::SearchController& controller) override;
    void didDismissSearchController(platform::SearchController& controller) override;

private:
    std::shared_ptr<platform::GradientLayer> makeMask(double height) const;
    void buildBackdrop();
    void showBlurredSnapshotBehindResults();
    bool isResultsTable(const platform::ListView& list) const;
    std::shared_ptr<NUVLearnAssetDetailSearchViewController> self();

    std::string categoryTitle_;
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> assets_;
    std::int64_t currentAssetIndex_ = 0;
    std::weak_ptr<NUVLearnAssetDetailDelegate> delegate_;
    std::shared_ptr<platform::Image> parentViewImage_;
    std::shared_ptr<platform::ImageView> screenshotView_;
    std::shared_ptr<platform::ImageView> blurredImageView_;
    std::shared_ptr<platform::View> blurHolder_;
    // The snapshot the backdrop shows now.
    std::shared_ptr<platform::Image> backdropImage_;
    std::shared_ptr<platform::SearchController> searchController_;
    std::shared_ptr<platform::ListViewController> resultsController_;
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> searchResults_;
    std::shared_ptr<platform::GradientLayer> maskLayer_;
    std::shared_ptr<platform::GradientLayer> resultsMaskLayer_;
    std::shared_ptr<platform::BarButtonItem> doneItem_;
};

}  // namespace zova
