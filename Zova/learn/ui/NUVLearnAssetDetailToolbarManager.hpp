#pragma once
// Where the asset pager's buttons (download, trash, favourite) and the thin download progress bar
// sit. This one serves the phone and the tablet's square modal: the buttons are items of the
// pager's bottom toolbar. NUVLearnAssetDetailToolbarManagerTavix puts them in the navigation bar
// on the full-screen tablet. The pager hands over its scene's items and bars (held weakly), then
// drives the manager as pages and download states change. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/geometry/Size.hpp"
#include "Zova/learn/ui/NUVDownloadButtonTitleType.hpp"

namespace platform {
class BarButtonItem;
class Image;
class NavigationBar;
class NavigationItem;
class ProgressView;
class Toolbar;
class View;
class ViewController;
}  // namespace platform

namespace zova {

class NUVLearnAssetUserData;

class NUVLearnAssetDetailToolbarManager {
public:
    using Items = std::vector<std::shared_ptr<platform::BarButtonItem>>;

    static constexpr const char* FavoriteFilledImageName = "favoriteFilled";
    static constexpr const char* FavoriteEmptyImageName = "favoriteEmpty";
    // Where a shown trash item goes among the toolbar's items.
    static constexpr std::size_t TrashToolbarIndex = 2;
    // Below this system version the favourite item's image is inset in its slot.
    static constexpr double FavoriteInsetsBelowSystemVersion = 11.0;
    static constexpr double FavoriteImageSideInset = 40;
    static constexpr double ProgressBarHeight = 1.0;

    NUVLearnAssetDetailToolbarManager();
    virtual ~NUVLearnAssetDetailToolbarManager();
    NUVLearnAssetDetailToolbarManager(const NUVLearnAssetDetailToolbarManager&) = delete;
    NUVLearnAssetDetailToolbarManager& operator=(const NUVLearnAssetDetailToolbarManager&) = delete;

    // The context the pager hands over before initializeInterface.
    std::shared_ptr<platform::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<platform::ViewController>& controller) { viewController_ = controller; }
    // The pager's view (none before it loads or once the pager is gone).
    std::shared_ptr<platform::View> view() const;
    std::shared_ptr<platform::BarButtonItem> trashButton() const { return trashButton_.lock(); }
    void setTrashButton(const std::shared_ptr<platform::BarButtonItem>& item) { trashButton_ = item; }
    std::shared_ptr<platform::BarButtonItem> favoriteButton() const { return favoriteButton_.lock(); }
    void setFavoriteButton(const std::shared_ptr<platform::BarButtonItem>& item) { favoriteButton_ = item; }
    std::shared_ptr<platform::BarButtonItem> downloadButton() const { return downloadButton_.lock(); }
    void setDownloadButton(const std::shared_ptr<platform::BarButtonItem>& item) { downloadButton_ = item; }
    std::shared_ptr<platform::BarButtonItem> fixedSpacer() const { return fixedSpacer_.lock(); }
    void setFixedSpacer(const std::shared_ptr<platform::BarButtonItem>& item) { fixedSpacer_ = item; }
    std::shared_ptr<platform::Toolbar> toolBar() const { return toolBar_.lock(); }
    void setToolBar(const std::shared_ptr<platform::Toolbar>& bar) { toolBar_ = bar; }
    std::shared_ptr<platform::NavigationItem> navigationItem() const { return navigationItem_.lock(); }
    void setNavigationItem(const std::shared_ptr<platform::NavigationItem>& item) { navigationItem_ = item; }
    std::shared_ptr<platform::NavigationBar> navigationBar() const { return navigationBar_.lock(); }
    void setNavigationBar(const std::shared_ptr<platform::NavigationBar>& bar) { navigationBar_ = bar; }
    std::shared_ptr<NUVLearnAssetUserData> asset() const { return asset_.lock(); }
    void setAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) { asset_ = asset; }

    // Phone and modal: white title and bar tint, the black toolbar (translucent on a tablet), the
    // favourite's insets on old systems, a grey disabled download title.
    virtual void initializeInterface();
    // Nothing here; the tablet restores the view's bounds for the orientation.
    virtual void makeViewWillAppearChanges() {}
    // Nothing here; the tablet records the size and places the items again.
    virtual void viewWillTransitionToSize(platform::Size size) { (void)size; }
    // A 1-point bar pinned across the toolbar's top edge, hidden.
    virtual void createProgressView();
    // A new bar of the bar style in the global tint at 0, as wide as the view and as high as the
    // current bar (0 without one).
    std::shared_ptr<platform::ProgressView> createProgressBar() const;
    // The trash item in the toolbar at TrashToolbarIndex, never twice; or out of it.
    virtual void toggleTrashButton(bool show);
    virtual void removeAllButtons();
    // Hidden: the toolbar's items are kept in barButtonItems, then every button goes. Shown: the
    // kept items come back (and stay kept); nothing kept, nothing changes.
    virtual void setAllButtonsHidden(bool hidden);
    // No favourite item (nor the fixed spacer beside it) in training mode or for courses and
    // collections; the item is enabled outside the admin modes. An asset it applies to again
    // brings back what an earlier one took out.
    void configureFavoriteButton();
    // Neither training mode nor a course or collection.
    bool favoritesApply() const;

    bool isFavorite() const { return favorite_; }
    void setFavorite(bool favorite);
    std::shared_ptr<platform::Image> imageForFavoriteButton() const;

    NUVDownloadButtonTitleType downloadButtonTitleType() const { return titleType_; }
    void setDownloadButtonTitleType(NUVDownloadButtonTitleType type);
    std::string titleForDownloadButton() const;
    // The localization key of a title type; any value not listed gives the download title's.
    static const char* titleKeyForDownloadButton(NUVDownloadButtonTitleType type);

    std::shared_ptr<platform::ProgressView> downloadProgressBar() const { return downloadProgressBar_; }
    void setDownloadProgressBar(std::shared_ptr<platform::ProgressView> bar) { downloadProgressBar_ = std::move(bar); }
    const Items& barButtonItems() const { return barButtonItems_; }
    void setBarButtonItems(Items items) { barButtonItems_ = std::move(items); }
    std::shared_ptr<platform::View> loadingView() const { return loadingView_; }
    void setLoadingView(std::shared_ptr<platform::View> view) { loadingView_ = std::move(view); }

    // The favourite item's pictures: the bundled ones when the app has them, else drawn here.
    static std::shared_ptr<platform::Image> favoriteFilledImage();
    static std::shared_ptr<platform::Image> favoriteEmptyImage();

protected:
    // Take the favourite out of where the buttons sit, and put it back.
    virtual void removeFavoriteButton();
    virtual void restoreFavoriteButton();

    std::weak_ptr<platform::ViewController> viewController_;
    std::weak_ptr<platform::BarButtonItem> trashButton_, favoriteButton_, downloadButton_, fixedSpacer_;
    std::weak_ptr<platform::Toolbar> toolBar_;
    std::weak_ptr<platform::NavigationItem> navigationItem_;
    std::weak_ptr<platform::NavigationBar> navigationBar_;
    std::weak_ptr<NUVLearnAssetUserData> asset_;
    std::shared_ptr<platform::ProgressView> downloadProgressBar_;
    Items barButtonItems_;
    bool favoriteRemoved_ = false;

private:
    std::optional<std::size_t> removedFavoriteIndex_, removedSpacerIndex_;
    bool favorite_ = false;
    NUVDownloadButtonTitleType titleType_ = NUVDownloadButtonTitleType::Download;
    std::shared_ptr<platform::View> loadingView_;
};

}  // namespace zova
