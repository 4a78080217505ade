#pragma once
// The window's root: a tab-bar controller that owns every top-level screen of the signed-in app.
// It decides at launch between the sign-in screen and the main screen, runs the login sync,
// presents and removes the main screen, arranges the tabs or the tablet split view for the current
// size class, keeps the badges and the rotation rules, and ends sessions (full and local logout,
// cache clearing). Registered as "NUVAppRootViewController"; screens below the shell reach it
// through AppRootActions. Main thread unless an operation says it hops there itself.
//
// Its operations live in files by concern: NUVAppRootViewController.cpp (construction, observers,
// badges, rotation), NUVAppRootViewControllerLogin.cpp (launch decision, login sync, main screen),
// NUVAppRootViewControllerTabs.cpp (tabs and size classes, mode titles),
// NUVAppRootViewControllerLogout.cpp (logouts, cache clearing, the small presentations).

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/controllers/TabBarControllerDelegate.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerHost.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/shell/VestraNavigationDataSource.hpp"

namespace platform {
class Notification;
class NavigationController;
class Timer;
class Image;
class LayoutConstraint;
class View;
class Window;
}  // namespace platform

namespace zova {

class LoadingView;
class VestraNavigationController;
class RootSplitViewControllerTavix;

// Object-store clearing by mode: only Full also deletes the stored metrics events and the recent
// view-as choices.
enum NUVClearCacheMode : int {
    NUVClearCacheModeFull = 0,
    NUVClearCacheModeStaging = 1,
    NUVClearCacheModeViewAs = 2,
};

class NUVAppRootViewController : public platform::TabBarController,
                                 public platform::TabBarControllerDelegate,
                                 public AppRootActions,
                                 public VestraNavigationDataSource,
                                 public NUVAchievementBannerHost {
public:
    static constexpr const char* VersionCacheIdentifier = "SkipLoginVersionCacheIdentifier";
    static constexpr std::int64_t TabNotFound = std::numeric_limits<std::int64_t>::max();
    // Tab types of indexForTabType.
    static constexpr std::int64_t TabTypeProfile = 2;
    static constexpr std::int64_t TabTypeProgram = 3;
    static constexpr std::int64_t TabTypeEvents = 4;
    using Completion = std::function<void()>;
    // stop, update, mandatory.
    using UpdateCheckCompletion = std::function<void(bool stop, bool update, bool mandatory)>;

    // Registers its observers (the main interface resource makes it this way).
    static std::shared_ptr<NUVAppRootViewController> create();
    NUVAppRootViewController();
    ~NUVAppRootViewController() override;
    std::string_view className() const override { return "NUVAppRootViewController"; }

    // ---- construction, badges, rotation (NUVAppRootViewController.cpp)
    void viewDidLoad() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    bool tabBarControllerShouldSelect(platform::TabBarController& tabs, platform::ViewController& controller) override;
    void alertCountUpdated(const platform::Notification& notification);
    void updateEventsUnreadCount(const platform::Notification& notification);
    void eventsFetchedFromServer(const platform::Notification& notification);
    std::int64_t applicationBadgeCount() const { return communicationUnreadBadgeCount + eventsBadgeCount; }
    void setApplicationBadgeCount() {}
    std::shared_ptr<platform::ViewController> activeAutorotateOverridingViewController() const;

private:
    // The notification observers, kept for the process (the events-fetched one until its first).
    struct Observers;
    std::unique_ptr<Observers> observers_;

public:

    // ---- launch decision, login sync, main screen (NUVAppRootViewControllerLogin.cpp)
    void processLogin(bool versionCheck);
    bool wasAppUpdatedJustNow() const;
    void fetchLocalizationForPrelogin(Completion completion);
    void performAppLaunchTasksWithVersionCheck(bool versionCheck);
    void loginSuccess() override;
    void performLoginSyncingTasks();
    void serverMaintenanceCheckWithCompletion(Completion completion);
    void presentSignInScreen() override;
    void presentMainScreenWithVersionCheckRequired(bool versionCheck) override;
    void initServicesAndPresentMainScreen(bool versionCheck) override;
    void removeMainScreenWithCompletionBlock(Completion completion);
    void startServices();
    void houseWork();
    void presentDeviceRegistration();
    void showProgress();

    // ---- tabs and size classes, mode titles (NUVAppRootViewControllerTabs.cpp)
    void initTabs();
    void configureNavigationForCurrentTraits();
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void changeTrainingMode(bool on);
    void changeStagingMode(bool on);
    void changeViewAsMode(bool on);
    void updateTabBarItemTitles();
    void configurationChanged(const platform::Notification& notification);
    std::int64_t indexForTabType(std::int64_t tabType) const;

    // The navigation data source (tablet split view and primary menu): the fields below.
    std::shared_ptr<platform::ViewController> discoverViewController() const override { return discoverViewController_; }
    std::shared_ptr<platform::NavigationController> discoverNavigationController() const override;
    std::shared_ptr<platform::ViewController> forYouViewController() const override { return forYouViewController_; }
    std::shared_ptr<platform::NavigationController> forYouNavigationController() const override;
    std::shared_ptr<platform::ViewController> searchViewController() const override { return searchViewController_; }
    std::shared_ptr<platform::NavigationController> searchNavigationController() const override;
    std::shared_ptr<platform::ViewController> savedContentsViewController() const override { return savedContentsViewController_; }
    std::shared_ptr<platform::NavigationController> savedContentsNavigationController() const override;
    std::shared_ptr<platform::ViewController> achievementsViewController() const override { return achievementsViewController_; }
    std::shared_ptr<platform::NavigationController> achievementsNavigationController() const override;
    std::shared_ptr<platform::ViewController> profileViewController() const override { return profileViewController_; }
    std::shared_ptr<platform::NavigationController> profileNavigationController() const override;
    std::shared_ptr<platform::ViewController> presentedDeleteEnterpriseAppViewController() const override {
        return presentedDeleteEnterpriseAppViewController_;
    }
    std::shared_ptr<platform::ViewController> presentedStorvexForceUpdateViewController() const override {
        return presentedStorvexForceUpdateViewController_;
    }
    std::shared_ptr<RootSplitViewControllerTavix> tavixSplitViewController() const { return tavixSplitViewController_; }

    // ---- logouts, cache clearing, small presentations (NUVAppRootViewControllerLogout.cpp)
    void logout() override;
    void serverLogout() override;
    void performLocalLogoutAndPresentSignInScreen(bool present) override;
    void monitorNetworkTaskCompletions(const platform::Notification& notification);
    bool isSignInRequired();
    void clearLocalCacheWithMode(NUVClearCacheMode mode, Completion completion);
    void clearObjectStoreWithCompletion(Completion completion);
    void showError(const std::string& message, const std::string& title, const std::string& buttonTitle);
    void alertButtonPressed();
    void presentLogInScreen();
    void showMaintenanceScreenWithExecutionBlock(Completion block);
    void showRegisterViewController();
    bool isPerformingLogout() const { return peformingLogout.load(); }
    // The object store the clearings, the sign-in sweep and the delegate's saves work on: the
    // shared one unless a test hands its own (none: the shared one again).
    static void useStore(class NUVPersistentStore* store);
    static NUVPersistentStore& objectStore();

    // ---- mode switches (NUVAppRootViewControllerModes.cpp)
    // Each tears the main screen down, shows the progress view, clears the store as the switch
    // needs, runs its task group and brings the main screen back, or ends in an alert whose only
    // button logs out. They may be called on any thread and return at once off the main thread:
    // the work runs on the main queue (nothing when the root controller is gone by then). Two
    // switches started close together interleave; a group that never completes leaves the
    // progress view up.
    void clearCacheAndSync(const platform::Notification& notification);
    void didLanguageChange(const platform::Notification& notification);
    // The notification's object, when set, points at the new NUVProfileStagingAudienceSelection
    // (copied here); without one the session's selection decides.
    void didStagingChange(const platform::Notification& notification);
    // The user info's "isViewAsOn" Boolean; absent or not a Boolean reads as off.
    void didViewAsChange(const platform::Notification& notification);
    // The store switch; only the refresh alert's button starts it.
    void didLocationChange();
    // Main thread. Image downloads cancelled, the session syncing, the in-app alerts cleared, the
    // progress view queued, every request cancelled, the content downloads forgotten, in order.
    void performPreSyncingOperation();
    // Main queue (hops there). Behind another alert every modal goes first, then it runs again;
    // a second call while it shows replaces it.
    void presentRefreshAlert();
    // The refresh alert (an alert dialog) whose one action, default and preferred, calls `refresh`.
    static std::shared_ptr<platform::ViewController> makeRefreshAlert(std::function<void()> refresh);
    // ---- end of mode switches

    // ---- banners and screenshots (NUVAppRootViewControllerBanners.cpp)
    // The three banners slide over every screen in the scene's first window: the award banner at
    // the top, the quiz and the notification banner at the bottom. Each keeps its own vertical
    // constraint and hides by it, so hiding one never moves another that is still up;
    // bannerYConstraint is the one of the banner shown last (emptied when that banner hides).
    // Every completion runs once, on the main queue, when the animation has finished; without a
    // window nothing is added and the completions still run.
    static constexpr double CompactBannerMargin = 44;
    static constexpr double RegularBannerMargin = 24;
    static constexpr double BannerSlideDuration = 0.5;
    static constexpr double BannerFadeDuration = 0.3;
    static constexpr double BottomBannerDuration = 0.3;
    static constexpr double BottomBannerExtraHeight = 100;
    // Where the quiz banner waits below the bottom edge.
    static constexpr double QSPBannerHiddenOffset = 74;
    static constexpr double AchievementBannerSideInset = 20;
    static constexpr const char* QSPTitleKey = "NUV.COURSE.QSPS.AVAILABLE.TITLE";
    static constexpr const char* QSPTapHereKey = "NUV.COURSE.QSPS.AVAILABLE.TAPHERE.BUTTON.TITLE";
    static constexpr const char* ScreenshotOfferTitleKey = "VST.REPORTISSUE.ALERT.TITLE";
    static constexpr const char* ScreenshotOfferCancelKey = "VST.CANCEL.TITLE";
    static constexpr const char* ScreenshotOfferReportKey = "VST.REPORTANISSUE.TITLE";
    static constexpr const char* ScreenshotOfferDontAskKey = "VST.REPORTISSUE.ALERT.DONTASKAGAIN.TITLE";
    // Set by the developer menu: each screenshot is also saved blurred to the photo library.
    static constexpr const char* SaveBlurredScreenshotKey = "saveBlurredScreenshotKey";

    void animateBannerWithCompletionBlock(std::function<void()> completion) override;
    void dismissBannerWithCompletionBlock(std::function<void()> completion) override;
    // 100, 150 from extra large, 200 at the smaller accessibility sizes, from accessibility large
    // 400 at compact width and 300 otherwise.
    double bannerHeight() const;
    void animateQSPAvailableBannerWithCompletionBlock(std::function<void()> completion);
    void dismissQSPAvailableBannerWithCompletionBlock(std::function<void()> completion);
    void animateNotificationBannerWithCompletionBlock(std::function<void()> completion);
    void dismissNotificationBannerWithCompletionBlock(std::function<void()> completion);

    // The award banner's host: the app's window is key, the banner filled with the record's title
    // and description (or the sample points banner), its spoken text, the learner's dismissal.
    [[nodiscard]] bool isWindowKey() const override;
    void createBannerOfType(int type, const Record& record) override;
    void createExperiencePointsTestBanner() override;
    [[nodiscard]] std::string sonarelText() const override;
    void setDismissDelegate(std::function<void()> dismiss) override;

    // The learner took a screenshot: the blurred copy when the developer menu asks for it; then,
    // for a signed-in learner outside view-as with the offer on, and unless a report-an-issue
    // screen is up, the offer (after closing an alert that is showing).
    void screenshotDetected();
    bool isFeedbackScreenPresented() const;
    void presentScreenshotDetectedAlertWtihScreenshot(std::shared_ptr<platform::Image> screenshot);
    // The report form over the visible screen with the screenshot (a fresh one without), the web
    // content's IDs when that screen shows one; a form sheet on a tablet.
    void presentFeedBackControllerWithScreenshot(std::shared_ptr<platform::Image> screenshot);
    // From the web content bridge: the form with that image and IDs, in the default style; nothing
    // when signed out or when the form is already the visible screen.
    void sendFeedbackWithScreenImage(std::shared_ptr<platform::Image> image, std::optional<std::int64_t> assetID,
                                     std::optional<std::int64_t> principalAssetID);
    // ---- end of banners and screenshots

    // ---- application state and the update check (NUVAppRootViewControllerUpdate.cpp)
    static constexpr const char* LastRefreshTimeStampKey = "lastRefreshTimeStamp";
    static constexpr const char* AutoRefreshIntervalKey = "AUTO_REFRESH_INTERVAL_IN_SECONDS";
    static constexpr double DefaultAutoRefreshIntervalSeconds = 300;
    static constexpr double ForegroundTasksDelaySeconds = 2;
    void applicationWillEnterForeground();
    // Invalidates the refresh timer (the property keeps it) and allows the forced-update screen again.
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    // One repeating timer at most, none in training or an admin mode.
    void scheduleRefreshTimer();
    void executeAutoRefreshTasks();
    // The signed-in learner's entry "lastRefreshTimeStamp-<ID>"; nothing without a learner.
    void updateLastRefreshTimeForCurrentLearner(std::int64_t refreshTime);
    std::optional<std::int64_t> getLastRefreshTimestampForCurrentLearner() const;
    void performAppEnteredForegroundTasks();
    // The completion runs on the HTTP completion queue, and not at all when the configuration
    // request fails without a 401 or the version-unknown reply; `unanswered` runs then instead.
    void checkForUpdateWithCompletionBlock(UpdateCheckCompletion completion, Completion unanswered = nullptr);
    void showForceUpdateVC(bool mandatory);
    void showStorvexForceUpdateVC(const std::string& storvexURL, const std::string& productID);
    void showDeleteZOVAEnterpriseAppViewController(const std::string& storvexURL, const std::string& productID);

    // AppRootActions.
    std::shared_ptr<platform::ViewController> rootViewController() override;

    // ---- state read and set from outside
    // Nothing in the app assigns these three (tests set profileVC).
    std::shared_ptr<platform::ViewController> eventsVC;
    std::shared_ptr<platform::ViewController> programVC;
    std::shared_ptr<platform::ViewController> profileVC;
    std::shared_ptr<LoadingView> loadingView;
    std::shared_ptr<platform::View> notificationBanner;
    std::shared_ptr<platform::View> notificationBannerView;
    std::shared_ptr<platform::View> qspAvailableView;
    std::shared_ptr<platform::LayoutConstraint> bannerYConstraint;
    std::shared_ptr<platform::Timer> autoRefreshTimer;
    bool stagingChanged = false;
    bool locationChanged = false;
    bool isStagingChanged() const { return stagingChanged; }
    bool isLocationChanged() const { return locationChanged; }
    bool updateCheckPerformed = false;
    std::atomic<bool> peformingLogout{false};
    std::atomic<bool> backgroundTasksRunning{false};
    std::int64_t eventsBadgeCount = 0;
    std::int64_t communicationUnreadBadgeCount = 0;

    // mode-switch state (NUVAppRootViewControllerModes.cpp)
    // end of mode-switch state

    // banner and screenshot state (NUVAppRootViewControllerBanners.cpp)
    // Each banner's own constraints while it is up: the vertical one first.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> achievementBannerConstraints;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> qspBannerConstraints;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> notificationBannerConstraints;
    std::function<void()> bannerDismissDelegate;
    // end of banner and screenshot state

private:
    friend class NUVAppRootViewControllerTesting;
    void registerObservers();
    std::shared_ptr<NUVAppRootViewController> self();

    // The size classes the tabs were last arranged for (horizontal, vertical), and whether that
    // arrangement, made while syncing, still waits to be shown.
    std::optional<std::pair<platform::SizeClass, platform::SizeClass>> arrangedSizeClasses_;
    bool arrangedWhileSyncing_ = false;
    std::shared_ptr<platform::ViewController> forYouViewController_;
    std::shared_ptr<VestraNavigationController> forYouNavigationController_;
    std::shared_ptr<platform::ViewController> discoverViewController_;
    std::shared_ptr<VestraNavigationController> discoverNavigationController_;
    std::shared_ptr<platform::ViewController> searchViewController_;
    std::shared_ptr<VestraNavigationController> searchNavigationController_;
    std::shared_ptr<platform::ViewController> savedContentsViewController_;
    std::shared_ptr<VestraNavigationController> savedContentsNavigationController_;
    std::shared_ptr<platform::ViewController> achievementsViewController_;
    std::shared_ptr<VestraNavigationController> achievementsNavigationController_;
    std::shared_ptr<platform::ViewController> profileViewController_;
    std::shared_ptr<VestraNavigationController> profileNavigationController_;
    std::shared_ptr<RootSplitViewControllerTavix> tavixSplitViewController_;
    std::shared_ptr<platform::ViewController> presentedDeleteEnterpriseAppViewController_;
    std::shared_ptr<platform::ViewController> presentedStorvexForceUpdateViewController_;
};

}  // namespace zova
