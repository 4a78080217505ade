#pragma once
// The full-screen short-video pager: one ZOVAPlusScrollViewCell per entry, swiped vertically or
// stepped with Command-Up/Down. It fetches each page's video, starts the page it was opened at,
// pauses the page being left once it is half gone and starts the new one when the swipe settles,
// dims the page buttons during a drag, offers each page's options menu (share, save, report),
// shows the whole description in a popover and opens related content through the entity router.
// Pulling past either end slides it away. Made by the "ZovaPlus" scene under
// "ZovaplusScrollPageVC"; the opener sets the entries and the page to open at before presenting
// it in a navigation controller. Every player is released when it closes. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellDelegate.hpp"

namespace platform {
class Button;
class GridView;
class HostedVideo;
class LayoutConstraint;
class MenuAction;
class Object;
class TapGesture;
class View;
class VisualEffectView;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class FadingLayout;
class ZOVAPlusScrollPageViewControllerDelegate;
class ZOVAPlusScrollViewCell;

class ZOVAPlusScrollPageViewController : public platform::ViewController,
                                         public platform::GridViewDataSource,
                                         public platform::GridViewDelegate,
                                         public ZOVAPlusScrollViewCellDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "ZovaplusScrollPageVC";
    static constexpr const char* PreviousTitleKey = "VST.ZOVAPLUS.PREVIOUS.TITLE";
    static constexpr const char* NextTitleKey = "VST.ARACHIEVEMENTS.NEXT";
    static constexpr const char* ShareTitleKey = "VST.SHARE.TITLE";
    static constexpr const char* SaveTitleKey = "VST.SAVE.TITLE";
    static constexpr const char* SavedTitleKey = "VST.SAVED.TITLE";
    static constexpr const char* ReportTitleKey = "VST.REPORTANISSUE.TITLE";
    static constexpr const char* OfflineMessageKey = "VST.NETWORK.UNAVAILABLE.ALERT.MESSAGE";
    static constexpr const char* OKTitleKey = "VST.ALERT.OK.TITLE";
    static constexpr const char* ShareImage = "square.and.arrow.up";
    static constexpr const char* SaveImage = "bookmark";
    static constexpr const char* SavedImage = "bookmark.fill";
    static constexpr const char* ReportImage = "exclamationmark.bubble";
    static constexpr const char* EventSource = "ZOVAPLUS";
    static constexpr double CornerRadius = 10.0;
    // How far the list must be pulled down at the top before it slides away, and how long it slides.
    static constexpr double PullToDismissDistance = 50.0;
    static constexpr double SlideDuration = 0.3;
    static constexpr double AnnouncementDelay = 1.0;
    static constexpr double DimmedButtonAlpha = 0.5;

    ZOVAPlusScrollPageViewController();
    ~ZOVAPlusScrollPageViewController() override;
    std::string_view className() const override { return "ZOVAPlusScrollPageViewController"; }

    // Contributes the screen to the "ZovaPlus" scene; its layout is built in loadView.
    static bool registerScreen();

    // Outlets.
    std::shared_ptr<platform::View> palmetBlackBackgroundView() const { return palmetBlackBackgroundView_.lock(); }
    std::shared_ptr<platform::VisualEffectView> backgroundVisualEffectView() const { return backgroundVisualEffectView_.lock(); }
    std::shared_ptr<platform::GridView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionViewTrailing() const { return collectionViewTrailing_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionViewLeading() const { return collectionViewLeading_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionViewTop() const { return collectionViewTop_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionViewBottom() const { return collectionViewBottom_.lock(); }

    // Set by the opener before presenting.
    const std::optional<std::vector<ZovaPlusEntry>>& zovaPlusAssetsAndRatings() const { return zovaPlusAssetsAndRatings_; }
    void setZovaPlusAssetsAndRatings(std::optional<std::vector<ZovaPlusEntry>> entries) {
        zovaPlusAssetsAndRatings_ = std::move(entries);
    }
    const std::optional<ZovaPlusEntry>& selectedContent() const { return selectedContent_; }
    void setSelectedContent(std::optional<ZovaPlusEntry> entry) { selectedContent_ = std::move(entry); }
    // Signed so that the key commands can step below the first page.
    const std::optional<std::int64_t>& selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::optional<std::int64_t> index) { selectedIndex_ = index; }
    std::shared_ptr<ZOVAPlusScrollPageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZOVAPlusScrollPageViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // State.
    bool initialScrollDone() const { return initialScrollDone_; }
    // Made on first use.
    const std::shared_ptr<ActivityDetailPresentationController>& activityPresentationController();
    const std::shared_ptr<platform::VisualEffectView>& blurView() const { return blurView_; }
    const std::optional<std::int64_t>& lastIndex() const { return lastIndex_; }
    const std::optional<bool>& didEventTriggeredFlag() const { return didEventTriggered_; }
    bool hasShownOfflineAlert() const { return hasShownOfflineAlert_; }
    double contentMidPointUp() const { return contentMidPointUp_; }
    double contentMidPointDown() const { return contentMidPointDown_; }
    double lastContentOffset() const { return lastContentOffset_; }

    // Lifecycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    std::vector<platform::KeyCommand> keyCommands() const override;
    void scrollUpKeyCommandPressed();
    void scrollDownKeyCommandPressed();

    // Data source and delegate.
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void willDisplayCell(platform::GridView& grid, platform::GridCell& cell, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    // Actions.
    void handleRelatedResourse(const std::shared_ptr<platform::View>& sender);
    void showActionMenuButtons(const std::shared_ptr<platform::Button>& sender);
    void presentExpansionText(const std::shared_ptr<platform::View>& source, const std::string& text);
    // The page whose video was fetched for the entry at path: applied only while the page still
    // shows that entry.
    void didFetchVideo(const std::shared_ptr<ZOVAPlusScrollViewCell>& page, const platform::IndexPath& path,
                       const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<const platform::HostedVideo>& video);
    void scrollToSelectedIndex();
    void releasePlayers();

    // What the pages ask of their pager.
    bool didEventTriggered() const override { return didEventTriggered_.value_or(false); }
    void setDidEventTriggered(bool triggered) override { didEventTriggered_ = triggered; }
    void checkNetworkAndReload() override;
    void closePager() override;

    // The class, the page count, the selected and last index.
    std::string describeLine() const override;

private:
    std::weak_ptr<ZOVAPlusScrollPageViewController> weakSelf();
    std::shared_ptr<FadingLayout> makeFadingLayout();
    std::shared_ptr<ZOVAPlusScrollViewCell> pageAt(std::int64_t index) const;
    const ZovaPlusEntry* entryAt(std::int64_t index) const;
    // Scrolls to selectedIndex (closing when it is out of range); whether it scrolled.
    bool scrollToIndex(bool animated);
    void announceSelectedPage();
    void startPage(ZOVAPlusScrollViewCell& page, const ZovaPlusEntry& entry);
    void changePage(ZOVAPlusScrollViewCell& newPage, ZOVAPlusScrollViewCell& oldPage, const ZovaPlusEntry& newEntry,
                    const ZovaPlusEntry& oldEntry);
    void dismissBySlide(bool pulledDown);
    std::vector<std::shared_ptr<platform::MenuAction>> menuActions(const std::shared_ptr<platform::Button>& button);
    void openVideo(const std::shared_ptr<ZOVAPlusScrollViewCell>& page, const platform::IndexPath& path);
    // Pages the grid has put back in its pool (out of the realised screens) let their players go.
    void releaseParkedPages();

    std::weak_ptr<platform::View> palmetBlackBackgroundView_;
    std::weak_ptr<platform::VisualEffectView> backgroundVisualEffectView_;
    std::weak_ptr<platform::GridView> collectionView_;
    std::weak_ptr<platform::LayoutConstraint> collectionViewTrailing_;
    std::weak_ptr<platform::LayoutConstraint> collectionViewLeading_;
    std::weak_ptr<platform::LayoutConstraint> collectionViewTop_;
    std::weak_ptr<platform::LayoutConstraint> collectionViewBottom_;
    std::optional<std::vector<ZovaPlusEntry>> zovaPlusAssetsAndRatings_;
    std::optional<ZovaPlusEntry> selectedContent_;
    std::optional<std::int64_t> selectedIndex_;
    bool initialScrollDone_ = false;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    std::shared_ptr<platform::VisualEffectView> blurView_;
    std::optional<std::int64_t> lastIndex_;
    std::optional<bool> didEventTriggered_;
    bool hasShownOfflineAlert_ = false;
    double contentMidPointUp_ = 0;
    double contentMidPointDown_ = 0;
    double lastContentOffset_ = 0;
    std::weak_ptr<ZOVAPlusScrollPageViewControllerDelegate> delegate_;
    std::vector<std::weak_ptr<ZOVAPlusScrollViewCell>> builtPages_;
};

}  // namespace zova
