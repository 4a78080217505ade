#pragma once
// The interactivity player: a page view controller over chapter files, one chapter a page, each
// page made anew from the "Learn" scene whenever the pages turn (nothing cached). It is its own
// data source and delegate, draws a close button and, for two or more chapters, page dots over
// the pages, plays in landscape unless the first chapter declares otherwise
// (<meta name="zova-orientation" content="portrait, landscape">), asks the chapter on show
// whether closing needs the learner's confirmation, and closes with a zoom back to its host when
// it was zoomed in. Opened directly by the app for a learn asset, it records content viewed and
// time on content; opened from a page it records none.
//
// Before the first chapter loads, the engine script is copied next to the chapters when their
// folder has none (a package's own file is never replaced), so the script element each chapter
// gets resolves. Made by instantiateContentPlayersHTMLInteractivityVC. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/PageViewController.hpp"
#include "Platform/ui/controllers/PageViewControllerDataSource.hpp"
#include "Platform/ui/controllers/PageViewControllerDelegate.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Zova/web/ui/NUVInteractivityDelegate.hpp"

namespace platform {
class Button;
class PageDots;
class View;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVHTMLInteractivityChapterViewController;
class NUVLearnAssetUserData;

class NUVHTMLInteractivityViewController : public platform::PageViewController,
                                           public platform::PageViewControllerDataSource,
                                           public platform::PageViewControllerDelegate,
                                           public NUVInteractivityDelegate {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDContentPlayersHTMLInteractivityVC";
    static constexpr const char* CloseButtonImageName = "closebox-white";
    static constexpr const char* ConfirmDismissalScript = "shouldConfirmInteractivityDismissal()";
    static constexpr const char* CloseMessageKey = "NUV.LEARN.ASSET.CLOSE.ACTIVITY.MESSAGE";
    static constexpr const char* OrientationMetaName = "zova-orientation";
    static constexpr double FadeDuration = 0.5;
    static constexpr double ZoomOutDuration = 0.3;
    // Chapter files larger than this are not searched for an orientation declaration.
    static constexpr std::size_t MaxDeclarationReadBytes = 4 * 1024 * 1024;

    NUVHTMLInteractivityViewController();
    ~NUVHTMLInteractivityViewController() override;
    std::string_view className() const override { return "NUVHTMLInteractivityViewController"; }

    // The screen whose page launched the player: dismissed through and zoomed back to.
    const std::shared_ptr<platform::ViewController>& containingController() const { return containingController_; }
    void setContainingController(std::shared_ptr<platform::ViewController> controller) {
        containingController_ = std::move(controller);
    }
    std::int64_t assetID() const { return assetID_; }
    void setAssetID(std::int64_t assetID) { assetID_ = assetID; }
    std::int64_t principalAssetID() const { return principalAssetID_; }
    void setPrincipalAssetID(std::int64_t assetID) { principalAssetID_ = assetID; }
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) {
        communicationAsset_ = std::move(asset);
    }
    // Absolute chapter file paths in page order.
    const std::vector<std::string>& chapterPaths() const { return chapterPaths_; }
    void setChapterPaths(std::vector<std::string> paths) { chapterPaths_ = std::move(paths); }
    // The launching link's rectangle in its page; zero when unknown.
    platform::Rect tappedRect() const { return tappedRect_; }
    void setTappedRect(platform::Rect rect) { tappedRect_ = rect; }
    unsigned supportedOrientationsMask() const { return supportedOrientationsMask_; }
    void setSupportedOrientationsMask(unsigned mask) { supportedOrientationsMask_ = mask; }
    bool shouldZoom() const { return zoom_; }
    void setZoom(bool zoom) { zoom_ = zoom; }
    bool wasInteractivityLaunchedDirectly() const { return launchedDirectly_; }
    void setLaunchedDirectly(bool launchedDirectly) { launchedDirectly_ = launchedDirectly; }
    bool showCloseButton() const { return showCloseButton_; }
    void setShowCloseButton(bool show) { showCloseButton_ = show; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    // None with fewer than two chapters.
    const std::shared_ptr<platform::PageDots>& pageControl() const { return pageControl_; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    std::int64_t currentPage() const { return currentPage_; }
    // Milliseconds since 1970 (GMT) when the current viewing period began; none before the first
    // appearance.
    std::optional<std::int64_t> currentAssetViewStartTimestamp() const { return currentAssetViewStartTimestamp_; }

    // Both landscapes, or what the first chapter's orientation declarations say. Called by the
    // launcher after the chapter paths and before presentation.
    void configureSupportedInterfaceOrientations();
    // The mask for the declarations' contents found in a chapter's text ("portrait" with
    // "landscape": all four; "portrait" alone: portrait; anything else: both landscapes), none
    // when there is no declaration.
    static std::optional<unsigned> orientationMaskForChapterText(std::string_view html);

    // The close button's action: asks the visible chapter whether to confirm.
    void closeInteractivity();
    void closeInteractivityWithConfirmation(bool confirmation, const std::optional<std::string>& message) override;
    void dismiss();
    // Shrinks the view's last subview (the launcher's snapshot) back and removes it.
    void zoomOut(const std::shared_ptr<platform::View>& view, std::function<void()> completion = {});
    void setupControls();
    // The learn asset package folder of assetID.
    std::string assetPackagePath() const;
    // Copies the app's engine script into the folder unless a file of that name is there; false
    // when it could not.
    static bool installJavaScriptEngineInFolder(const std::string& folder);

    // Data source and delegate.
    std::shared_ptr<platform::ViewController> pageBefore(platform::PageViewController& pages,
                                                         platform::ViewController& page) override;
    std::shared_ptr<platform::ViewController> pageAfter(platform::PageViewController& pages,
                                                        platform::ViewController& page) override;
    void pageViewControllerDidFinishAnimating(platform::PageViewController& pages, bool finished,
                                              const std::vector<std::shared_ptr<platform::ViewController>>& previous,
                                              bool completed) override;

    // Time-on-content hooks (observed from the view's load on).
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void feedbackModalPresented();
    void feedbackModalDismissed();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override { return supportedOrientationsMask_; }
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    bool shouldAutorotate() const override { return true; }
    bool prefersStatusBarHidden() const override { return true; }
    // "page 2/3" after the class.
    std::string describeLine() const override;

private:
    std::shared_ptr<NUVHTMLInteractivityChapterViewController> makePage(std::int64_t index);
    std::shared_ptr<NUVHTMLInteractivityChapterViewController> visiblePage() const;
    std::shared_ptr<platform::ViewController> presenter() const;
    bool recordsTimeOnContent() const;
    void observeApplication();

    std::shared_ptr<platform::ViewController> containingController_;
    std::int64_t assetID_ = 0;
    std::int64_t principalAssetID_ = 0;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
    std::vector<std::string> chapterPaths_;
    platform::Rect tappedRect_;
    unsigned supportedOrientationsMask_ = 0;
    bool zoom_ = false;
    bool launchedDirectly_ = false;
    bool showCloseButton_ = true;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::PageDots> pageControl_;
    bool viewHasAppeared_ = false;
    std::int64_t currentPage_ = 0;
    std::optional<std::int64_t> currentAssetViewStartTimestamp_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
