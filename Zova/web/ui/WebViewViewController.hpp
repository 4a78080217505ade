#pragma once
// The app's web content viewer: one learning asset's page, a locale page of the app or any URL,
// in a bridged web view that carries the engine script, the program and upload-link context
// scripts and the "log", "ui" and "api" channels. The page loads once, when the viewer first
// appears (from `url`, else from the asset's stream URL); a loading cover hides it until the page
// commits, finishes or fails, and content that cannot be shown ends in the content-unavailable
// alert over the viewer.
//
// A base class: the terms, privacy, support, about and device-registration screens set `url`
// (and `shouldShowRightDoneButtonItem`) and override the lifecycle. The class is split over
// WebViewViewController*.cpp by concern: set-up and loading, navigation policy and page events,
// time on content, chrome and options, downloads, upload progress. Main thread only; network
// replies hold the viewer weakly and hop to the main queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/documents/DocumentPreviewDelegate.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/UIDelegate.hpp"
#include "Zova/kit/ModalProgressViewControllerDelegate.hpp"
#include "Zova/media/ui/BrightCovePlayerPresenting.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandlerDelegate.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"

namespace platform {
class ActivityIndicatorView;
class AlertDialog;
class BarButtonItem;
class DocumentInteractionController;
class LayoutConstraint;
class URLSessionDownloadTask;
struct Error;
struct HTTPURLResponse;
class WebView;
struct URLRequest;
}  // namespace platform

namespace zova {

class NUVBridgedWebView;
class NUVBrightCovePlayer;
class NUVContentAPIScriptMessageHandler;
class NUVContentLogScriptMessageHandler;
class NUVContentUIScriptMessageHandler;
class NUVLearnAssetUserData;
class NUVProgram;
struct Asset;
// The options sheet's lists, defined beside Asset.
enum class SectionKind;
enum class RowKind;

class WebViewViewController : public platform::ViewController,
                              public platform::NavigationDelegate,
                              public platform::UIDelegate,
                              public platform::TransitioningDelegate,
                              public platform::DocumentPreviewDataSource,
                              public platform::DocumentPreviewDelegate,
                              public NUVContentUIScriptMessageHandlerDelegate,
                              public NUVContentViewerRole,
                              public ModalProgressViewControllerDelegate,
                              public BrightCovePlayerPresenting {
public:
    // The developer flag: every load first asks for confirmation.
    static constexpr const char* PauseBeforeLoadKey = "pauseBeforeLoadKey";
    static constexpr const char* PauseBeforeLoadTitle = "Pause Before Load";
    static constexpr const char* PauseBeforeLoadMessage = "Press OK to load the content.";
    static constexpr const char* AlertOKTitleKey = "NUV.ALERT.OK.TITLE";
    static constexpr const char* StreamURLLogPrefix = "doc url: ";
    static constexpr double RequestTimeoutSeconds = 60;
    // The upload-progress events a page hears; the first slot is quoted.
    static constexpr const char* UPLOAD_PROGRESS_NOTIFICATION_JAVASCRIPT =
        "document.dispatchEvent(new CustomEvent('ZOVA_MEDIA_UPLOAD_PROGRESS', {detail: {muPartNumber:'%@', "
        "uploadProgress:%@}}));";
    static constexpr const char* UPLOAD_PROGRESS_ATTACHMENTCOUNT_NOTIFICATION_JAVASCRIPT =
        "document.dispatchEvent(new CustomEvent('ZOVA_MEDIA_UPLOAD_PROGRESS', {detail: {muPartNumber:'%@', "
        "uploadProgress:%@, numAttachments:%@}}));";

    // Both designated initialisers: the start values, and the pause flag read from the defaults.
    WebViewViewController();
    ~WebViewViewController() override;
    static std::shared_ptr<WebViewViewController> init();
    // Hides the bottom bar when pushed, then the page or the asset.
    static std::shared_ptr<WebViewViewController> initWithUrl(platform::URL url);
    static std::shared_ptr<WebViewViewController> makeForAsset(std::shared_ptr<NUVLearnAssetUserData> asset);

    std::string_view className() const override { return "WebViewViewController"; }

    // What callers and subclasses set before the view loads.
    const std::optional<platform::URL>& url() const { return url_; }
    void setUrl(std::optional<platform::URL> url) { url_ = std::move(url); }
    const std::shared_ptr<NUVLearnAssetUserData>& asset() const { return asset_; }
    void setAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { asset_ = std::move(asset); }
    const std::shared_ptr<NUVProgram>& program() const { return program_; }
    void setProgram(std::shared_ptr<NUVProgram> program) { program_ = std::move(program); }
    bool shouldShowRightDoneButtonItem() const { return shouldShowRightDoneButtonItem_; }
    void setShouldShowRightDoneButtonItem(bool right) { shouldShowRightDoneButtonItem_ = right; }
    const std::function<void()>& dismissBlock() const { return dismissBlock_; }
    void setDismissBlock(std::function<void()> block) { dismissBlock_ = std::move(block); }
    const std::function<void()>& optOutContentDismissBlock() const { return optOutContentDismissBlock_; }
    void setOptOutContentDismissBlock(std::function<void()> block) { optOutContentDismissBlock_ = std::move(block); }

    // State others read.
    bool kPauseBeforeLoad() const { return kPauseBeforeLoad_; }
    // Made when the view loads.
    const std::shared_ptr<NUVBridgedWebView>& webView() const { return webView_; }
    // The loading cover; none once loading ended.
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
    const std::shared_ptr<platform::LayoutConstraint>& webViewTopConstraint() const { return webViewTopConstraint_; }
    const std::shared_ptr<NUVContentLogScriptMessageHandler>& logHandler() const { return logHandler_; }
    const std::shared_ptr<NUVContentUIScriptMessageHandler>& uiHandler() const { return uiHandler_; }
    const std::shared_ptr<NUVContentAPIScriptMessageHandler>& apiHandler() const { return apiHandler_; }
    // Milliseconds since 1970 (GMT) when the current time-on-content interval began.
    std::optional<std::int64_t> startTime() const { return startTime_; }
    void setStartTime(std::optional<std::int64_t> time) { startTime_ = time; }
    bool viewHasAppeared() const { return viewHasAppeared_; }
    bool hasUserOptedOutOfProgram() const { return hasUserOptedOutOfProgram_; }
    bool isInteractivityLaunched() const override { return isInteractivityLaunched_; }
    void setIsInteractivityLaunched(bool launched) { isInteractivityLaunched_ = launched; }
    bool scriptHandlerPrefersNavigationBarHidden() const { return scriptHandlerPrefersNavigationBarHidden_; }
    bool scriptHandlerPrefersStatusBarHidden() const { return scriptHandlerPrefersStatusBarHidden_; }
    platform::StatusBarStyle scriptHandlerPreferredStatusBarStyle() const { return scriptHandlerPreferredStatusBarStyle_; }
    bool scriptHandlerShouldAutorotate() const { return scriptHandlerShouldAutorotate_; }
    unsigned scriptHandlerSupportedInterfaceOrientations() const { return scriptHandlerSupportedInterfaceOrientations_; }
    // The bar buttons made by setupBarButtons (subclasses add theirs beside them).
    const std::shared_ptr<platform::BarButtonItem>& optionsBarButtonItem() const { return optionsBarButtonItem_; }
    const std::shared_ptr<platform::BarButtonItem>& doneBarButtonItem() const { return doneBarButtonItem_; }
    const std::optional<platform::URL>& previewFileURL() const { return previewFileURL_; }
    const std::shared_ptr<platform::DocumentInteractionController>& documentInteractionController() const {
        return documentInteractionController_;
    }
    const std::shared_ptr<NUVBrightCovePlayer>& videoPlayer() const { return videoPlayer_; }

    // Lifecycle (subclasses override and call these).
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void willMoveToParent(platform::ViewController* parent) override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    bool prefersStatusBarHidden() const override;
    platform::StatusBarStyle preferredStatusBarStyle() const override;

    // Loading.
    void loadContent();
    // Straight into the web view, or after the pause alert's OK.
    void loadRequest(const platform::URLRequest& request);
    // Video and audio assets: the hosted-video player instead of a page (WebViewViewControllerVideo.cpp).
    void playVideo();
    // Stops and removes the loading cover; nothing without one.
    void removeActivityIndicator();
    // Stops the cover and shows the content-unavailable alert over the viewer.
    void showContentUnavailable();

    // Closing and the program opt-out.
    void close();
    void handleUserOptedOutNotification(const platform::Notification& notification);

    // Chrome: the options and Done buttons, the options sheet, text size.
    void setupBarButtons();
    void moreOptions();
    void userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& notification);
    // The options sheet of a higher layer: given the host, the asset and the section and action
    // lists (none without a program), the configured sheet, or none.
    using OptionsSheetFactory = std::shared_ptr<platform::ViewController>(
        const std::shared_ptr<WebViewViewController>& host, const Asset& asset,
        const std::optional<std::vector<SectionKind>>& sections, const std::optional<std::vector<RowKind>>& actions);
    static platform::Hook<OptionsSheetFactory>& optionsSheetHook();

    // The "ui" channel's commands.
    void setNavigationBarHidden(bool hidden) override;
    void setStatusBarHidden(bool hidden) override;
    void setStatusBarStyle(std::int64_t style) override;
    void setShouldAutorotate(bool autorotate) override;
    void setSupportedOrientations(std::uint64_t mask) override;

    // Navigation policy and page events.
    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& decisionHandler) override;
    void navigationDidRedirect(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;
    void navigationDidCommit(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;
    void navigationDidFailBeforeCommit(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation,
                                       const platform::Error& error) override;
    void didFinishNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation) override;
    void didFailNavigation(platform::WebView& webView, const std::shared_ptr<platform::Navigation>& navigation,
                           const platform::Error& error) override;
    // The finished page's analytics state and a PDF asset's completion.
    void trackPageFinished();

    // Time on content.
    void captureSpentTimeOnContentEvent() override;
    void applicationWillResignActive(const platform::Notification& notification);
    void applicationDidBecomeActive(const platform::Notification& notification);
    void applicationWillTerminate(const platform::Notification& notification);

    // Downloads, open-in and the AR preview.
    void downloadFileLinkWithUrl(const platform::URL& url) override;
    void modalProgressDidCancel(ModalProgressViewController& controller, platform::Object* sender) override;
    int numberOfPreviewItems(platform::DocumentPreviewController& preview) override;
    platform::URL previewItemAt(platform::DocumentPreviewController& preview, int index) override;

    // Upload progress.
    void handleUploadProgressNotificationWithNotification(const platform::Notification& notification);
    void handleUploadFailedNotificationWithNotification(const platform::Notification& notification);

    // Custom presentations (options sheet, progress card).
    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;

protected:
    std::shared_ptr<WebViewViewController> sharedViewer() {
        return std::static_pointer_cast<WebViewViewController>(shared_from_this());
    }
    std::weak_ptr<WebViewViewController> weakViewer() { return sharedViewer(); }

    // Set-up steps of viewDidLoad.
    void addContextScripts(platform::WebViewConfiguration& configuration);
    void installWebView(const platform::WebViewConfiguration& configuration);
    void registerChannels();
    void registerObservers();
    void requestStreamURL();
    // Runs `present` on the next main-queue turn while the viewer lives.
    void presentWhenShown(std::function<void(const std::shared_ptr<WebViewViewController>&)> present);

    // The bar buttons, reachable by subclasses that add their own beside them.
    std::shared_ptr<platform::BarButtonItem> optionsBarButtonItem_;
    std::shared_ptr<platform::BarButtonItem> doneBarButtonItem_;

    // Stored state, in the order of the viewer's fields.
    bool kPauseBeforeLoad_ = false;
    std::shared_ptr<NUVBridgedWebView> webView_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
    std::optional<platform::URL> url_;
    std::shared_ptr<NUVLearnAssetUserData> asset_;
    std::optional<platform::URL> previewFileURL_;
    platform::ObservationToken downloadObservation_;
    std::optional<platform::URL> previewItem_;
    std::shared_ptr<platform::URLSessionDownloadTask> downloadTask_;
    std::shared_ptr<platform::DocumentInteractionController> documentInteractionController_;
    std::optional<std::int64_t> startTime_;
    bool viewHasAppeared_ = false;
    bool shouldShowRightDoneButtonItem_ = false;
    std::shared_ptr<platform::LayoutConstraint> webViewTopConstraint_;
    std::shared_ptr<NUVProgram> program_;
    std::function<void()> dismissBlock_;
    std::function<void()> optOutContentDismissBlock_;
    bool hasUserOptedOutOfProgram_ = false;
    std::shared_ptr<NUVBrightCovePlayer> videoPlayer_;
    bool scriptHandlerPrefersNavigationBarHidden_ = false;
    bool scriptHandlerPrefersStatusBarHidden_ = false;
    platform::StatusBarStyle scriptHandlerPreferredStatusBarStyle_ = platform::StatusBarStyle::Default;
    bool scriptHandlerShouldAutorotate_ = false;
    unsigned scriptHandlerSupportedInterfaceOrientations_ = 0;
    bool isInteractivityLaunched_ = false;

    // The channels' handlers (the content controller keeps them too).
    std::shared_ptr<NUVContentLogScriptMessageHandler> logHandler_;
    std::shared_ptr<NUVContentUIScriptMessageHandler> uiHandler_;
    std::shared_ptr<NUVContentAPIScriptMessageHandler> apiHandler_;
    // The seven observers, dropped with the viewer.
    platform::NotificationCenter::Observation dynamicTypeObservation_;
    platform::NotificationCenter::Observation resignActiveObservation_;
    platform::NotificationCenter::Observation becomeActiveObservation_;
    platform::NotificationCenter::Observation terminateObservation_;
    platform::NotificationCenter::Observation optedOutObservation_;
    platform::NotificationCenter::Observation uploadProgressObservation_;
    platform::NotificationCenter::Observation uploadFailedObservation_;

    // downloads and upload progress
public:
    static constexpr const char* DownloadTimeoutKey = "WEBVIEW_DOWNLOAD_TIMEOUT_IN_SECONDS";
    static constexpr double DefaultDownloadTimeoutSeconds = 60;
    static constexpr const char* DownloadProgressKey = "VST.DOWNLOADING.PROGRESS";
    static constexpr const char* DownloadErrorKey = "VST.DOWNLOADING.ERROR";
    static constexpr const char* DownloadAlertOKKey = "VST.ALERT.OK.TITLE";
    // The name of a download whose server suggests none.
    static constexpr const char* DownloadFallbackName = "download";
    // The navigation policy's ".usdz"/".reality" hand-off: sets previewFileURL, downloads the
    // file behind the progress card and previews it.
    void previewARFileWithUrl(const platform::URL& url);
    // The configured request time-out of downloads, in seconds: DefaultDownloadTimeoutSeconds
    // when the value is absent or no positive number.
    static double downloadTimeoutInterval();
    // The card while a download runs (none before and after).
    const std::shared_ptr<ModalProgressViewController>& progressCard() const { return progressCard_; }

protected:
    // On the main queue, with the viewer alive, the download still the current one and not cancelled.
    using DownloadCompletion = std::function<void(WebViewViewController& viewer, const platform::URL& file)>;
    void downloadFile(const platform::URL& url, DownloadCompletion completion);
    // The card from the "Discover" scene with the viewer as its cancel and transitioning
    // delegate; none when the scene does not make one.
    std::shared_ptr<ModalProgressViewController> makeProgressCard();
    void startDownload();
    void updateDownloadProgress(std::int64_t completed, std::int64_t expected);
    // On the session's queue: the file copied into the temporary folder, or nothing (an error
    // alert asked for where there was a failure).
    static std::optional<platform::URL> finishDownload(const std::weak_ptr<WebViewViewController>& viewer,
                                                       const std::optional<std::string>& location,
                                                       const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                       const std::optional<platform::Error>& error);
    // Any thread; a cancelled download's error shows nothing.
    static void showDownloadError(const std::weak_ptr<WebViewViewController>& viewer, const platform::Error& error);
    // Dismisses the card when it is up and runs `next` once its dismissal completed (at once
    // without a card), so nothing is presented while the card still leaves.
    void dismissProgressCardThen(std::function<void()> next);
    void presentOpenInMenu(const platform::URL& file);
    void showPreview(const platform::URL& file);
    void relayUploadProgress(const platform::Notification& notification, bool failure);

    std::shared_ptr<ModalProgressViewController> progressCard_;
    bool progressCardDismissing_ = false;
    std::vector<std::function<void()>> afterProgressCard_;
    bool downloadCancelled_ = false;
    // The last upload-link look-up of the relay, kept until any store save (set stale from the
    // saving thread) or until another asset, learner or store is asked for.
    struct UploadLinkLookup {
        const void* asset = nullptr;
        std::optional<std::int64_t> learnerID;
        const void* store = nullptr;
        std::optional<std::int64_t> linkID;
        // The stored link's part number, escaped for the event's quoted slot.
        std::optional<std::string> quotedPartNumber;
    };
    std::optional<UploadLinkLookup> uploadLinkLookup_;
    std::shared_ptr<std::atomic<bool>> uploadLinkLookupStale_;
    platform::NotificationCenter::Observation uploadLinkSaveObservation_;
    const UploadLinkLookup& uploadLinkLookup();

    // video and audio assets
public:
    // Written when the store could not note the played asset; the asset id (-1 without one), then the error.
    static constexpr const char* RecentlyViewedErrorFormat = "Error marking the asset %@ as recently viewed error %@";
    static constexpr const char* StreamedErrorFormat = "Error marking the asset %@ as streamed %@";
    // Appended to the stream URL's text in staging mode (no "?" is added).
    static constexpr const char* StagingPreviewSuffix = "&disposition=preview";
    // The hosted player for the asset, with the viewer as its presenter; the URL only for a stream
    // video (video id 0), with the staging suffix when staging is on.
    std::shared_ptr<NUVBrightCovePlayer> makeVideoPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                         const std::optional<platform::URL>& url);
    // That player over the viewer, kept in videoPlayer(); recordVideoStarted runs once the
    // presentation completed. Main thread.
    void presentVideoPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset, const std::optional<platform::URL>& url);
    // The cover goes; the asset is stored as recently viewed and streamed; event 25.
    void recordVideoStarted(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The cover goes; event 24 with "AssetID" and "partNumber"; the content-unavailable alert.
    void reportVideoUnavailable(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The player is going away: once its transition ended, a modal viewer dismisses itself
    // (animated), a pushed one is popped (not animated); no dismiss block runs.
    void brightCovePlayerWillDisappear(NUVBrightCovePlayer& player, bool animated) override;

protected:
    // Runs `step` now, or once the transition the viewer is in has ended.
    void afterCurrentTransition(std::function<void()> step);
    void closeBehindVideoPlayer();
    // The web view's pins to the view, let go with it when a hosted video takes the screen.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> webViewPins_;
};

}  // namespace zova
