#pragma once
// The asset detail pager: one learn asset per page, swiped or stepped through, with the toolbar of
// what can be done with the current asset. One class, its operations spread over files by concern:
// core and paging (NUVLearnAssetDetailViewController.cpp and ...Paging/Layout), toolbar state
// (...ToolbarState.cpp), lookup and loading (...Lookup.cpp), opening content (...Opening.cpp) and
// the download, view and delete actions (...Actions.cpp). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationControllerDelegate.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/kit/NUVCollectionAnimating.hpp"
#include "Zova/kit/NUVFetchedResultsViewController.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"

namespace platform {
class AlertDialog;
class BarButtonItem;
class Button;
class GestureRecognizer;
class Image;
class Label;
class LayoutConstraint;
class NavigationBar;
class OperationQueue;
class ScrollView;
class TapGesture;
class Timer;
class Toolbar;
class TransitionCoordinator;
class URLSessionDownloadTask;
}  // namespace platform

namespace zova {

class NUVLearnAssetDetailCollectionView;
class NUVLearnAssetDetailCollectionViewCell;
class NUVLearnAssetDetailToolbarManager;
class NUVLoadingOverlayView;
class NUVUpDownNavigationView;

class NUVLearnAssetDetailViewController : public NUVFetchedResultsViewController,
                                          public NUVLearnAssetDetailDelegate,
                                          public NUVLearnAssetDetailCustomBarHolder,
                                          public NUVNewsNavigation,
                                          public NUVCollectionAnimating,
                                          public platform::GridViewDataSource,
                                          public platform::GridViewDelegate,
                                          public platform::NavigationControllerDelegate,
                                          public platform::GestureRecognizerDelegate,
                                          public platform::TransitioningDelegate {
public:
    NUVLearnAssetDetailViewController();
    ~NUVLearnAssetDetailViewController() override;
    std::string_view className() const override { return "NUVLearnAssetDetailViewController"; }

    // --- core and paging ---
    static constexpr const char* StoryboardIdentifier = "SBIDLearnAssetDetailCollectionVC";
    static constexpr const char* ModalDismissNotification = "LearnAssetDetailModalDismissNotification";
    static constexpr const char* CloseTitleKey = "NUV.CONTENTPLAYER.HTML.CLOSE.TITLE";
    static constexpr const char* BackChevronImageName = "back_chevron";
    static constexpr const char* ListIconImageName = "listIcon";
    static constexpr double DefaultModalSquareSize = 630;
    static constexpr double HintPadding = 20;
    // The scroll unit of the current page: the view's width plus this, whatever the spacing.
    static constexpr double ScrollUnitExtra = 10;
    static constexpr double TopToolBarHiddenHeight = -44;
    static constexpr double ClearInactiveNotificationDelay = 5.0;
    static constexpr double TitleFontSize = 17;
    // What the scene's three asset items send to the pager (named actions the owners declare).
    static constexpr const char* DownloadActionName = "downloadOrViewClicked";
    static constexpr const char* TrashActionName = "trashClicked";
    static constexpr const char* FavoriteActionName = "favoriteClicked";

    // The scene's screen and its layout: registered in the "Learn" scene.
    static bool registerScene();
    static void registerSceneLayout();
    // The bar pictures: the bundled ones when the app has them, else drawn here.
    static std::shared_ptr<platform::Image> backChevronImage();
    static std::shared_ptr<platform::Image> listIconImage();
    // The web content's fetch-asset request opens this pager (ids as text; a text that is no
    // whole number is skipped).
    static void installWebContentPagerHook();
    static std::vector<std::int64_t> assetIDsFromTexts(const std::vector<std::string>& texts);
    // Made from the scene (none when it was not registered or gave another type).
    static std::shared_ptr<NUVLearnAssetDetailViewController> instantiate();

    // Configuration, set by the presenter before the view loads.
    // Present (even empty) selects the asset-ID source.
    const std::optional<std::vector<std::int64_t>>& assetIDs() const { return assetIDs_; }
    void setAssetIDs(std::optional<std::vector<std::int64_t>> ids) { assetIDs_ = std::move(ids); }
    std::uint64_t currentAssetID() const { return currentAssetID_; }
    void setCurrentAssetID(std::uint64_t assetID) { currentAssetID_ = assetID; }
    bool shouldUseDiplayOrder() const { return useDisplayOrder_; }
    void setUseDisplayOrder(bool use) { useDisplayOrder_ = use; }
    const std::optional<std::string>& resourceType() const { return resourceType_; }
    void setResourceType(std::optional<std::string> type) { resourceType_ = std::move(type); }
    const std::optional<std::int64_t>& principalCategoryID() const { return principalCategoryID_; }
    void setPrincipalCategoryID(std::optional<std::int64_t> categoryID) { principalCategoryID_ = categoryID; }
    bool isFavoriteCategory() const { return isFavoriteCategory_; }
    void setIsFavoriteCategory(bool favorite) { isFavoriteCategory_ = favorite; }
    const std::optional<std::string>& categoryTitle() const { return categoryTitle_; }
    void setCategoryTitle(std::optional<std::string> title) { categoryTitle_ = std::move(title); }
    const std::shared_ptr<platform::FetchedResultsController>& searchFetchedResultsController() const {
        return searchFetchedResultsController_;
    }
    void setSearchFetchedResultsController(std::shared_ptr<platform::FetchedResultsController> controller) {
        searchFetchedResultsController_ = std::move(controller);
    }
    const std::optional<platform::Dictionary>& taskInfo() const { return taskInfo_; }
    void setTaskInfo(std::optional<platform::Dictionary> info) { taskInfo_ = std::move(info); }
    const std::optional<platform::Dictionary>& sublevelInfo() const { return sublevelInfo_; }
    void setSublevelInfo(std::optional<platform::Dictionary> info) { sublevelInfo_ = std::move(info); }
    const std::optional<std::vector<std::string>>& linkedAssetTokens() const { return linkedAssetTokens_; }
    void setLinkedAssetTokens(std::optional<std::vector<std::string>> tokens) { linkedAssetTokens_ = std::move(tokens); }
    bool goToEventsOnCourseSelection() const { return goToEventsOnCourseSelection_; }
    void setGoToEventsOnCourseSelection(bool go) { goToEventsOnCourseSelection_ = go; }
    const std::optional<std::string>& assetContentType() const { return assetContentType_; }
    void setAssetContentType(std::optional<std::string> type) { assetContentType_ = std::move(type); }
    bool presentedAsModal() const { return presentedAsModal_; }
    void setPresentedAsModal(bool modal) { presentedAsModal_ = modal; }
    bool isShownAsModalOnTavix() const { return shownAsModalOnTavix_; }
    void setShownAsModalOnTavix(bool shown) { shownAsModalOnTavix_ = shown; }
    double tavixModalSquareSize() const { return tavixModalSquareSize_; }
    void setTavixModalSquareSize(double side) { tavixModalSquareSize_ = side; }
    bool shouldAnimatePaginationHint() const { return shouldAnimatePaginationHint_; }
    void setShouldAnimatePaginationHint(bool animate) { shouldAnimatePaginationHint_ = animate; }
    bool communicationLinkedAsset() const { return communicationLinkedAsset_; }
    void setCommunicationLinkedAsset(bool linked) { communicationLinkedAsset_ = linked; }
    std::int64_t communicationIndex() const { return communicationIndex_; }
    void setCommunicationIndex(std::int64_t index) { communicationIndex_ = index; }
    bool isExternalCustomNavigationInstalled() const { return externalCustomNavigationInstalled_; }
    void setExternalCustomNavigationInstalled(bool installed) { externalCustomNavigationInstalled_ = installed; }
    const std::shared_ptr<NUVUpDownNavigationView>& externalUpDownNavigationView() const { return externalUpDownNavigationView_; }
    void setExternalUpDownNavigationView(std::shared_ptr<NUVUpDownNavigationView> view) {
        externalUpDownNavigationView_ = std::move(view);
    }
    std::int64_t currentNewsItemIndex() const override { return currentNewsItemIndex_; }
    void setCurrentNewsItemIndex(std::int64_t index) { currentNewsItemIndex_ = index; }
    std::int64_t newsItemCount() const override { return newsItemCount_; }
    void setNewsItemCount(std::int64_t count) { newsItemCount_ = count; }
    bool shouldHideTheNavigationBar() const { return hideTheNavigationBar_; }
    void setHideTheNavigationBar(bool hide) { hideTheNavigationBar_ = hide; }

    // State.
    std::uint64_t currentAssetIndex() const { return currentAssetIndex_; }
    void setCurrentAssetIndex(std::uint64_t index) { currentAssetIndex_ = index; }
    // The page under the centre's asset, else the one at the current index, else none.
    std::shared_ptr<NUVLearnAssetUserData> currentAsset() const;
    const std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>>& displayOrderArray() const {
        return displayOrderArray_;
    }
    std::uint64_t loadedCellIndex() const { return loadedCellIndex_; }
    const std::shared_ptr<NUVLearnAssetUserData>& downloadedAsset() const { return downloadedAsset_; }
    void setDownloadedAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { downloadedAsset_ = std::move(asset); }
    std::int64_t downloadedAssetIndex() const { return downloadedAssetIndex_; }
    void setDownloadedAssetIndex(std::int64_t index) { downloadedAssetIndex_ = index; }
    bool openAfterDownload() const { return openAfterDownload_; }
    void setOpenAfterDownload(bool open) { openAfterDownload_ = open; }
    const std::shared_ptr<platform::URLSessionDownloadTask>& sharedContentTask() const { return sharedContentTask_; }
    void setSharedContentTask(std::shared_ptr<platform::URLSessionDownloadTask> task) { sharedContentTask_ = std::move(task); }
    const std::shared_ptr<platform::AlertDialog>& alertController() const { return alertController_; }
    void setAlertController(std::shared_ptr<platform::AlertDialog> alert) { alertController_ = std::move(alert); }
    bool needChange() const { return needChange_; }
    // True moves the collection to the current page at once.
    void setNeedChange(bool change);
    bool didLayout() const { return didLayout_; }
    std::int64_t cellStartIndex() const { return cellStartIndex_; }
    double contentPaddingOffset() const { return contentPaddingOffset_; }
    double collectionInitialTargetOffset() const { return collectionInitialTargetOffset_; }
    double collectionInitialYOffset() const { return collectionInitialYOffset_; }
    platform::Size palmetOriginalSize() const { return palmetOriginalSize_; }
    platform::Size tavixViewTransitionSize() const { return tavixViewTransitionSize_; }
    void setTavixViewTransitionSize(platform::Size size) { tavixViewTransitionSize_ = size; }
    platform::Size lastLayoutSize() const { return lastLayoutSize_; }
    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }
    const std::shared_ptr<NUVLoadingOverlayView>& loadingView() const { return loadingView_; }
    void setLoadingView(std::shared_ptr<NUVLoadingOverlayView> view) { loadingView_ = std::move(view); }
    const std::shared_ptr<platform::OperationQueue>& lazyQueue() const { return lazyQueue_; }
    const std::shared_ptr<platform::Timer>& clearInactiveNotificationTimer() const { return clearInactiveNotificationTimer_; }
    const std::shared_ptr<platform::TapGesture>& tapBehindGR() const { return tapBehindGR_; }
    const std::shared_ptr<NUVLearnAssetDetailToolbarManager>& toolbarManager() const { return toolbarManager_; }
    const std::shared_ptr<NUVUpDownNavigationView>& buttonContainer() const { return buttonContainer_; }

    // The scene's views (weak) and bar items (strong).
    std::shared_ptr<NUVLearnAssetDetailCollectionView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<platform::Toolbar> toolBar() const { return toolBar_.lock(); }
    std::shared_ptr<platform::Toolbar> topToolBar() const { return topToolBar_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> topToolBarHeight() const { return topToolBarHeight_.lock(); }
    std::shared_ptr<platform::View> customNavigationBar() const override;
    std::shared_ptr<platform::Toolbar> customNavigationToolbar() const { return customNavigationBar_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionViewWidthConstraint() const {
        return collectionViewWidthConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> topToToolBarTopConstraint() const { return topToToolBarTopConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> layoutConstraintSeperatorTrailing() const {
        return layoutConstraintSeperatorTrailing_.lock();
    }
    const std::shared_ptr<platform::BarButtonItem>& downloadButton() const { return downloadButton_; }
    const std::shared_ptr<platform::BarButtonItem>& trashButton() const { return trashButton_; }
    const std::shared_ptr<platform::BarButtonItem>& favoriteButton() const { return favoriteButton_; }
    const std::shared_ptr<platform::BarButtonItem>& fixedSpacer() const { return fixedSpacer_; }
    const std::shared_ptr<platform::BarButtonItem>& leftButtonItem() const { return leftButtonItem_; }
    const std::shared_ptr<platform::BarButtonItem>& titleItem() const { return titleItem_; }
    void setTitleItem(std::shared_ptr<platform::BarButtonItem> item) { titleItem_ = std::move(item); }
    const std::shared_ptr<platform::BarButtonItem>& rightButtonItem() const { return rightButtonItem_; }

    // Sources, order and current page.
    void initFetchedResultsControllers() override;
    // True when every id of assetIDs was found.
    bool createDisplayOrder();
    void createCurrentAssetIndex();
    // Kept until the list, its contents or the display order change.
    const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& currentAssets() const;
    void controllerWillChangeContent(platform::FetchedResultsController& controller) override;
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override;
    std::shared_ptr<NUVLearnAssetUserData> assetForIndexPath(const platform::IndexPath& path) const;
    std::optional<platform::IndexPath> currentIndexPath() const;
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> currentCell() const;
    void markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) override;

    // Paging.
    void previousButtonPressed();
    void nextButtonPressed();
    std::shared_ptr<platform::Button> previousButton() const;
    std::shared_ptr<platform::Button> nextButton() const;
    std::shared_ptr<platform::Button> nuvnewsnav_previousButton() const override { return previousButton(); }
    std::shared_ptr<platform::Button> nuvnewsnav_nextButton() const override { return nextButton(); }
    void configureNavigationBarForAssetNavigation();
    void setCollectionViewContentOffset(double x, bool forced);
    double interitemSpacing() const;
    // Page pitch: the view's width plus the spacing.
    double pagePitch() const;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    // Pagination hint.
    void layoutSubviewsForLeftToRightDirection();
    void layoutSubviewsForRightToLeftDirection();
    void animateCollection() override;
    void animateCollectionLeftToRight();
    void animateCollectionRightToLeft();
    // Whether the hint may play at all (phone, two pages or more, not modal, no search source).
    bool canAnimatePaginationHint() const;

    // Sizes, rotation and layout.
    void updateCollectionViewWithSize(platform::Size size, bool shownAsModal);
    platform::Size rotationSize() const;
    void updateForSize(platform::Size size, const std::shared_ptr<NUVLearnAssetDetailCollectionViewCell>& cell);
    bool isCompactMode() const;
    void topToolBarHidden(bool hidden);
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    // Pages.
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void lazyLoadImagesForCell(const platform::IndexPath& path, const std::optional<std::string>& assetImagePath,
                               const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void loadImagesForCell(const platform::IndexPath& path, const std::optional<std::string>& assetImagePath,
                           const std::shared_ptr<NUVLearnAssetUserData>& asset);

    // Navigation items and closing.
    void configureLearnAssetDetailView();
    void addBackButton();
    void addSearchButton();
    void goBack();
    void search();
    platform::Color colorForNavigationItemTitle() const;
    void setNavigationTitleLabel(const std::shared_ptr<platform::Label>& label);
    void close();
    void dismissModalViewControllerAnimatedCompletion(std::function<void()> completion);
    bool closePopoverAlertView();
    void installGestureRecognizer();
    void handleTapBehind(platform::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer&, platform::GestureRecognizer&) override {
        return true;
    }
    void clearInactiveStateNotificationUserInfo();

    // Lifecycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The full-screen tablet keeps the stack's bar dark while it shows (its items are white).
    void darkenStackBar(platform::NavigationBar& bar);
    void didMoveToParent(platform::ViewController* parent) override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    void awakeFromNib() override;
    std::string describeLine() const override;
    // --- end core and paging ---

    // --- toolbar state, favourite and title ---
    // The title and the page counter of the bar.
    void updateNavigationBarItems();
    // The asset buttons' state for the current asset.
    void updateToolBarItems();
    void resetFavoriteButton();
    void enableInteractivePopGestureRecognizer();
    std::shared_ptr<platform::BarButtonItem> createTitleItem();
    static constexpr const char* FavoriteAlertShownKey = "hasShownFavoriteAssetAlert";
    static constexpr const char* PositionOfTitleKey = "NUV.LEARN.ASSET.OF.TITLE";
    static constexpr const char* TitleFontName = "HelveticaNeue-Medium";
    static constexpr const char* FavoriteClickedAction = "favoriteClicked:";
    // When the title item's view is a label: its text, the label sized to fit.
    void setNavigationItemTitleViewText(const std::string& text);
    // Marks or unmarks the current asset as a favourite, in the store, then on the server.
    void favoriteClicked(const std::shared_ptr<platform::BarButtonItem>& sender);
    // The first-favourite explanation, once per installation.
    void showOneTimeFavoriteAlert();
    // --- end toolbar state ---

    // --- lookup, loading and image paths ---
    // The asset's page image, relative to the app's folder (none without one).
    std::optional<std::string> assetImagePath(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // Loading overlay, server refresh and lookup again; both blocks run on the main queue.
    void remoteAssetsByAssetIDs(const std::optional<std::vector<std::int64_t>>& assetIDs, std::function<void()> success,
                                std::function<void()> failure);
    void removeLoadingViewCompletion(std::function<void()> completion);
    void hideLoadingView();
    static constexpr double LoadingViewRemovalDuration = 0.3;
    // The learner's records of these ids and of the assets whose principal asset they are,
    // newest publication first (then modification, then title), narrowed by the resource type:
    // "COURSE" or "RECOMMENDATION" keeps only that type, anything else leaves both out. In
    // training mode only what is visible there.
    static platform::FetchRequest assetIDsFetchRequest(std::int64_t learnerID, const std::vector<std::int64_t>& assetIDs,
                                                       const std::optional<std::string>& resourceType, bool trainingMode);
    // No error when the store simply holds no match.
    using LookupFailure = std::function<void(const std::optional<platform::Error>&)>;
    // The lookup's list becomes the pager's fetched-results list.
    void fetchLocalAssets(const std::optional<std::vector<std::int64_t>>& assetIDs, std::function<void()> success,
                          LookupFailure failure);
    // Without ids those of the link tokens; the request only when it finds a record.
    void localAssetsByAssetIDs(const std::optional<std::vector<std::int64_t>>& assetIDs,
                               std::function<void(const platform::FetchRequest&)> success, LookupFailure failure);
    // Covers the pager while it looks the assets up; its buttons are disabled meanwhile.
    void createLoadingView();
    // --- end lookup ---

    // --- opening content ---
    static constexpr const char* EventsLink = "zova://event";
    // Appended to a stream address in staging, whether or not it has a query.
    static constexpr const char* StagingPreviewSuffix = "&disposition=preview";
    static constexpr const char* IndexFileName = "index.html";
    static constexpr const char* NetworkUnavailableTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE";
    static constexpr const char* NetworkUnavailableMessageKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE";
    // The events screens' course detail (course, event, presenting screen); they stand above this
    // library and install it. Without it a course page opens nothing and logs one line.
    using ShowCourseDetails = void(const std::shared_ptr<class NUVTrainingCourse>& course,
                                   const std::shared_ptr<class NUVTrainingEvent>& event,
                                   const std::shared_ptr<platform::ViewController>& presenter);
    static platform::Hook<ShowCourseDetails>& showCourseDetailsHook();

    // Opens the current asset in what suits its content type; any other type opens nothing.
    void openPlayer();
    static bool isVideoOrAudio(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The asset's own package path when the record has one, else its package folder.
    static std::optional<std::string> packageFolderPath(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The path of the package's main file: the first name, in name order and hidden entries left
    // out, that begins with the asset's id in decimal; none for an empty or unreadable folder.
    static std::optional<std::string> assetURLAtPath(const std::string& folder,
                                                     const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // "index.html" in the package folder of the metadata's asset.
    static std::optional<std::string> rootFilePath(const std::shared_ptr<class NUVLearnAssetMetaData>& metaData);
    // The file the index page's interactivity marker names, if any.
    static std::optional<std::string> interactivityFileName(const std::optional<std::string>& indexPath);
    static std::optional<std::string> interactivityFilePath(const std::shared_ptr<class NUVLearnAssetMetaData>& metaData,
                                                            const std::string& fileName);
    // At once: whether the current HTML asset opens in the interactivity player, and its file.
    void shouldOpenInteractivityPlayer(const std::function<void(bool open, const std::optional<std::string>& file)>& completion);
    // A video not on the device: the hosted video, else the back end's stream.
    void streamMediaForAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void playVideoStream(const std::shared_ptr<NUVLearnAssetUserData>& asset, const std::optional<std::string>& streamURL);
    void markAssetViewed(const std::shared_ptr<NUVLearnAssetUserData>& asset, std::function<void()> completion = {});
    void markAssetStreamed(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // --- end opening ---

    // --- download, view and delete ---
    // The download and training-mode broadcasts, while the pager is on screen.
    void addObservers();
    void removeObservers();
    // The texts and broadcasts of the download, view and delete actions.
    struct ActionKeys {
        static constexpr const char* DownloadRetryNotification = "LearnAssetDownloadRetryNotification";
        static constexpr const char* DeletionCompletedNotification = "LearnAssetDeletionCompletedNotification";
        static constexpr const char* CourseContentType = "COURSE";
        static constexpr const char* RecommendationContentType = "RECOMMENDATION";
        static constexpr const char* NetworkUnavailableTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE";
        static constexpr const char* NetworkUnavailableMessageKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE";
        static constexpr const char* NoDiskspaceTitleKey = "NUV.LEARN.ASSET.NO.DISKSPACE.TITLE";
        static constexpr const char* NoDiskspaceMessageKey = "NUV.LEARN.ASSET.NO.DISKSPACE.DESCRIPTION";
        static constexpr const char* VideoViewConfirmationMessageKey = "NUV.LEARN.ASSET.VIDEO.VIEW.CONFIRMATION.MESSAGE";
        static constexpr const char* CancelTitleKey = "NUV.LEARN.ASSET.CANCEL.TITLE";
        static constexpr const char* StreamTitleKey = "NUV.LEARN.ASSET.STREAM.TITLE";
        static constexpr const char* DownloadTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.TITLE";
        static constexpr const char* DownloadCompleteTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.COMPLETE";
        static constexpr const char* ViewDownloadedTitleKey = "NUV.LEARN.ASSET.VIEW.DOWNLOADED.TITLE";
        static constexpr const char* ViewLaterTitleKey = "NUV.LEARN.ASSET.DOWNLOADED.VIEW.LATER.TITLE";
        static constexpr const char* DeleteConfirmationMessageKey = "NUV.LEARN.ASSET.DELETE.CONFIRMATION.MESSAGE";
        static constexpr const char* DeleteTitleKey = "NUV.LEARN.ASSET.DELETE.TITLE";
    };
    // The user-defaults key of the chapter count an asset's player keeps for the learner.
    static std::string chapterCountKey(std::int64_t learnerID, std::int64_t assetID);

    // The main button: cancel, open, or check and start a download (a video offers a choice).
    void downloadOrViewClicked(const std::shared_ptr<platform::BarButtonItem>& sender);
    // The Stream or Download sheet (a popover at the sender on a tablet).
    void downloadVideoAsset(const std::shared_ptr<platform::BarButtonItem>& sender,
                            const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // Refreshes the shared content, reported as the current asset's download broadcasts.
    void downloadSharedContent();
    // The network, then the free space in KiB (the second form takes it): each refusal shows its
    // alert from the pager.
    bool shouldProceedToDownload(const NUVLearnAssetUserData& asset);
    bool shouldProceedToDownload(const NUVLearnAssetUserData& asset, std::uint64_t availableKiB);
    void convertAlertToPopover(const std::shared_ptr<platform::AlertDialog>& alert,
                               const std::shared_ptr<platform::BarButtonItem>& sender);
    // The handlers of the download broadcasts, on the main queue.
    void updateDownloadProgress(const platform::Notification& notification);
    void updateDownloadComplete(const platform::Notification& notification);
    void updateDownloadFailed(const platform::Notification& notification);
    void updateDownloadCancelled(const platform::Notification& notification);
    void downloadRetryStateUpdate(const platform::Notification& notification);
    bool isObservingDownloads() const { return !actionObservations_.empty(); }
    // The trash button: the confirmation sheet, then the deletion.
    void trashClicked(const std::shared_ptr<platform::BarButtonItem>& sender);
    // --- end actions ---

    // --- transitions ---
    // --- end transitions ---

private:
    // --- core state ---
    void hintStartLayout();
    void applyHintTranslation(double x);
    void showNoPages();
    void leaveWithoutPages();
    void applyToolbarManager();
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> firstPage() const;
    void setOutletsFromScene();

    std::optional<std::vector<std::int64_t>> assetIDs_;
    std::uint64_t currentAssetID_ = 0;
    bool useDisplayOrder_ = false;
    std::optional<std::string> resourceType_;
    std::optional<std::int64_t> principalCategoryID_;
    bool isFavoriteCategory_ = false;
    std::optional<std::string> categoryTitle_;
    std::shared_ptr<platform::FetchedResultsController> searchFetchedResultsController_;
    std::optional<platform::Dictionary> taskInfo_;
    std::optional<platform::Dictionary> sublevelInfo_;
    std::optional<std::vector<std::string>> linkedAssetTokens_;
    bool goToEventsOnCourseSelection_ = false;
    std::optional<std::string> assetContentType_;
    bool presentedAsModal_ = false;
    bool shownAsModalOnTavix_ = false;
    double tavixModalSquareSize_ = DefaultModalSquareSize;
    bool shouldAnimatePaginationHint_ = true;
    bool communicationLinkedAsset_ = false;
    std::int64_t communicationIndex_ = 0;
    bool externalCustomNavigationInstalled_ = false;
    std::shared_ptr<NUVUpDownNavigationView> externalUpDownNavigationView_;
    std::int64_t currentNewsItemIndex_ = 0;
    std::int64_t newsItemCount_ = 0;
    bool hideTheNavigationBar_ = false;

    std::uint64_t currentAssetIndex_ = 0;
    std::shared_ptr<NUVLearnAssetUserData> markedAsset_;
    std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> displayOrderArray_;
    std::vector<std::int64_t> displayOrderIDs_;  // the ids the display order was made from
    std::uint64_t loadedCellIndex_ = 0;
    std::shared_ptr<NUVLearnAssetUserData> downloadedAsset_;
    std::int64_t downloadedAssetIndex_ = -1;
    bool openAfterDownload_ = false;
    std::shared_ptr<platform::URLSessionDownloadTask> sharedContentTask_;
    std::shared_ptr<platform::AlertDialog> alertController_;
    bool needChange_ = false;
    bool didLayout_ = false;
    std::int64_t cellStartIndex_ = 0;
    double contentPaddingOffset_ = HintPadding;
    double collectionInitialTargetOffset_ = 0;
    double collectionInitialYOffset_ = 0;
    platform::Size palmetOriginalSize_{};
    platform::Size tavixViewTransitionSize_{};
    platform::Size lastLayoutSize_{};
    mutable std::vector<std::shared_ptr<NUVLearnAssetUserData>> assetsCache_;
    mutable std::weak_ptr<platform::FetchedResultsController> assetsCacheSource_;
    mutable bool assetsCacheValid_ = false;
    // Inside viewDidLayoutSubviews: a layout asked for now waits for the next pass.
    bool inLayoutPass_ = false;
    bool loading_ = false;
    std::shared_ptr<NUVLoadingOverlayView> loadingView_;
    std::shared_ptr<platform::OperationQueue> lazyQueue_;
    std::shared_ptr<platform::Timer> clearInactiveNotificationTimer_;
    std::shared_ptr<platform::TapGesture> tapBehindGR_;
    std::shared_ptr<NUVLearnAssetDetailToolbarManager> toolbarManager_;
    std::shared_ptr<NUVUpDownNavigationView> buttonContainer_;

    std::weak_ptr<NUVLearnAssetDetailCollectionView> collectionView_;
    std::weak_ptr<platform::Toolbar> toolBar_;
    std::weak_ptr<platform::Toolbar> topToolBar_;
    std::weak_ptr<platform::LayoutConstraint> topToolBarHeight_;
    std::weak_ptr<platform::Toolbar> customNavigationBar_;
    std::weak_ptr<platform::LayoutConstraint> collectionViewWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> topToToolBarTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> layoutConstraintSeperatorTrailing_;
    std::weak_ptr<platform::BarButtonItem> downloadOutlet_;
    std::weak_ptr<platform::BarButtonItem> trashOutlet_;
    std::weak_ptr<platform::BarButtonItem> favoriteOutlet_;
    std::weak_ptr<platform::BarButtonItem> fixedSpacerOutlet_;
    std::shared_ptr<platform::BarButtonItem> downloadButton_;
    std::shared_ptr<platform::BarButtonItem> trashButton_;
    std::shared_ptr<platform::BarButtonItem> favoriteButton_;
    std::shared_ptr<platform::BarButtonItem> fixedSpacer_;
    std::shared_ptr<platform::BarButtonItem> leftButtonItem_;
    std::shared_ptr<platform::BarButtonItem> titleItem_;
    std::shared_ptr<platform::BarButtonItem> rightButtonItem_;
    // The full-screen tablet's stack bar as it was before the pager darkened it for its white items.
    struct StackBarLook {
        platform::NavigationBarAppearance standard;
        std::optional<platform::NavigationBarAppearance> scrollEdge;
    };
    std::optional<StackBarLook> stackBarLook_;
    // --- end core state ---

    // --- toolbar state members ---
    // --- end toolbar state members ---

    // --- lookup members ---
    // Takes the overlay off the pager with the constraints that placed it there.
    void removeLoadingViewFromPager();
    std::vector<std::shared_ptr<platform::LayoutConstraint>> loadingViewConstraints_;
    // --- end lookup members ---

    // --- opening members ---
    std::weak_ptr<NUVLearnAssetDetailViewController> weakPager();
    void openHTML(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void openCourse();
    void openCollection(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void presentPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset, const std::optional<std::string>& fileURL);
    // --- end opening members ---

    // --- actions members ---
    std::shared_ptr<NUVLearnAssetDetailViewController> actionsSelf();
    void setActionButtonsEnabled(bool enabled);
    void connectActionButtons();
    // The download start: counted and started only when the checks pass.
    void startAssetDownload(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    bool isCurrentAsset(const platform::Notification& notification) const;
    void trainingModeChanged(const platform::Notification& notification);
    void anotherAssetDownloaded(const platform::Notification& notification);
    // The download-complete offer's OK.
    void viewDownloadedAsset();
    void deleteCurrentAsset();
    void assetDeleted(const std::shared_ptr<NUVLearnAssetUserData>& asset, const std::optional<platform::Error>& error);

    std::vector<platform::NotificationCenter::Observation> actionObservations_;
    // --- end actions members ---
};

}  // namespace zova
