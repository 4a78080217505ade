// The launch decision, the login sync and the main screen's coming and going.

#include "Zova/shell/NUVAppRootViewController.hpp"

#include <atomic>
#include <mutex>

#include "Platform/foundation/Locale.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "Zova/profile/ui/TOSViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramDeviceRegistrationViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// Interval of the repeating timer; alerts are also generated at once whenever the main screen is
// asked for.
constexpr double InAppAlertsInterval = 300;
constexpr double MainScreenFadeDuration = 0.6;
// Counted from the end of the fade, or of the update check when there is one, so that follow-up
// work does not compete with the main screen's first moments.
constexpr double AfterMainScreenDelay = 2;

// The app's own strings table, HTML entities replaced (empty when the app lacks the key).
std::string shippedLoginText(const std::string& key) {
    return NUVStringAdditions::stringByReplacingHTMLEntities(NUVLocalization::shippedStringForKey(key).value_or(""));
}

// Having a learner ID is what counts as signed in throughout this code.
bool loginLearnerSignedIn() { return NUVAppSession::sharedSession().learnerID().has_value(); }

bool loginLearnerIsExternal() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    // Missing details count as not external, so no location polling starts for them.
    return details && details->isExternalUser;
}

void generateInAppAlerts() {
    if (auto alerts = AlertsDataSource::shared()) alerts->generateAlerts();
}

// The one alerts timer of the process; never stopped.
void startAlertsTimerOnce() {
    static std::once_flag once;
    // The main screen can be presented many times in one process, for instance after a new
    // sign-in, and each would otherwise add a timer. The callback captures nothing, so it does not
    // depend on a particular controller staying alive.
    std::call_once(once, [] {
        static std::shared_ptr<platform::Timer> timer = platform::Timer::scheduledTimerWithTimeInterval(
            InAppAlertsInterval, true, [](platform::Timer&) { generateInAppAlerts(); });
    });
}

}  // namespace

// Picks one of four launch paths, and the order matters. An interrupted sync comes first because
// its learner may look signed in while the data is incomplete; then a needed sign-in, then a fresh
// update, and last the ordinary launch. The version is cached at the end, since caching it earlier
// would make wasAppUpdatedJustNow compare the version with itself.
void NUVAppRootViewController::processLogin(bool versionCheck) {
    auto& session = NUVAppSession::sharedSession();
    // loginSuccess sets this flag and the end of performLoginSyncingTasks clears it, so finding it
    // set at launch means the sync did not get that far.
    if (session.isSyncing()) {
        // A sign-in sync was interrupted.
        performLocalLogoutAndPresentSignInScreen(true);
    } else if (isSignInRequired()) {
        std::weak_ptr<NUVAppRootViewController> weak = self();
        // The sign-in screen waits for its texts, but a failed fetch also calls the completion, so
        // the learner gets there either way.
        fetchLocalizationForPrelogin([weak] {
            platform::DispatchQueue::main()->async([weak] {
                if (auto root = weak.lock()) root->presentSignInScreen();
            });
        });
    } else if (wasAppUpdatedJustNow()) {
        session.setTrainingMode(false);
        std::weak_ptr<NUVAppRootViewController> weak = self();
        // The update path first empties the object store; what follows waits for that, so no task
        // reads or writes the store while it is being cleared.
        clearObjectStoreWithCompletion([weak] {
            auto root = weak.lock();
            if (!root) return;
            auto sync = NUVConfiguration::sharedConfiguration().valueForKey("SYNC_ON_UPDATE");
            // A true value sends the learner through the full login sync, including its network
            // check. A missing or unreadable value counts as false: the usual launch tasks start
            // and the main screen comes without an update check.
            if (sync && sync->boolValue().value_or(false)) {
                root->loginSuccess();
            } else {
                NUVTaskScheduler::executeAppLaunchTasksCompletion();
                root->presentMainScreenWithVersionCheckRequired(false);
            }
        });
    } else {
        performAppLaunchTasksWithVersionCheck(versionCheck);
    }
    // Before any of the work above ends, so the next launch compares against this version.
    session.cacheAppVersion(VersionCacheIdentifier);
}

// Any difference counts, not just a higher number: a cached "4.1" against a running "4.2" gives
// true, and so does the reverse. With nothing cached, as on a first launch, there is no earlier
// version to compare and the answer is false.
bool NUVAppRootViewController::wasAppUpdatedJustNow() const {
    auto cached = NUVAppSession::sharedSession().cachedAppVersion(VersionCacheIdentifier);
    if (!cached || cached->empty()) return false;
    return cached != NUVSystem::sharedSystem().version();
}

void NUVAppRootViewController::fetchLocalizationForPrelogin(Completion completion) {
    // Shared by the success and the failure callback, so an error is treated as "carry on with the
    // texts at hand".
    auto done = [completion] {
        if (completion) completion();
    };
    NUVLocalizationNetworkService::fetchLocalizationForPrelogin(platform::Locale::current().identifier(), done,
                                                                [done](const platform::Error&) { done(); });
}

// The tasks are started and the main screen is requested without waiting for them.
void NUVAppRootViewController::performAppLaunchTasksWithVersionCheck(bool versionCheck) {
    NUVTaskScheduler::executeAppLaunchTasksCompletion();
    presentMainScreenWithVersionCheckRequired(versionCheck);
    if (loginLearnerIsExternal())
        if (auto handler = StoreLocationUpdateHandler::sharedInstance()) handler->startPolling();
}

// Starts the full sync after a sign-in, or after an update that asks for one. Offline it shows an
// alert and returns before the syncing flag is set, so the next launch does not take this for an
// interrupted sync.
void NUVAppRootViewController::loginSuccess() {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        std::weak_ptr<NUVAppRootViewController> weak = self();
        (void)NUVAlertAdditions::showAlertWithButton("", shippedLoginText("NUV.NETWORK.UNAVAILABLE"),
                                                     shippedLoginText(NUVAlertAdditions::ShippedOKTitleKey), [weak](const platform::AlertDialogAction&) {
                                                         if (auto root = weak.lock()) root->alertButtonPressed();
                                                     });
        return;
    }
    showProgress();
    NUVInactiveLearners::logLearnerLoggedInTimestamp(NUVDateAdditions::currentTimeInMilliseconds());
    // Set before the first task starts, so that an app killed at any point of the sync is
    // recognised by processLogin.
    NUVAppSession::sharedSession().setSyncing(true);
    performLoginSyncingTasks();
}

// Runs the sync in stages, each started from the end of the one before: critical tasks, a check of
// the store for corrupted data, required tasks, then the main screen, with the non-critical tasks
// behind it. An error in the critical group stops the chain; later errors do not.
void NUVAppRootViewController::performLoginSyncingTasks() {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // The label is changed on the main queue because this method may be reached from a task's
    // callback.
    platform::DispatchQueue::main()->async([weak] {
        auto root = weak.lock();
        if (!root || !root->loadingView) return;
        root->loadingView->setText(NUVStringAdditions::stringByReplacingHTMLEntities(
            NUVLocalization::sharedLocalizer().localizedValueForKey("NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE")));
    });
    NUVTaskScheduler::executeAllCriticalTasksCompletion([weak](NUVTaskQSKScheduler::ErrorList errors) {
        if (!errors.empty()) {
            // The texts are looked up here and copied into the block, so the main queue has
            // nothing left to do but show them.
            auto title = shippedLoginText("NUV.SIGNIN.FAILED.ERROR");
            auto message = shippedLoginText("NUV.SIGNIN.FAILED.ERROR.DESCRIPTION");
            auto button = shippedLoginText(NUVAlertAdditions::ShippedOKTitleKey);
            platform::DispatchQueue::main()->async([weak, title, message, button] {
                if (auto root = weak.lock()) root->showError(message, title, button);
            });
            return;
        }
        NUVAppRootViewController::objectStore().checkForCorruptedDataCompletionHander([weak] {
            NUVTaskScheduler::executeRequiredTasksCompletion([weak](NUVTaskQSKScheduler::ErrorList) {
                // The required group's errors do not keep the learner from the main screen.
                NUVAppSession::sharedSession().setSyncing(false);
                // Asks for the update check, which the path through clearObjectStoreWithCompletion
                // leaves out when it skips the sync. Location polling and the non-critical tasks
                // below start even if the controller has gone.
                if (auto root = weak.lock()) root->presentMainScreenWithVersionCheckRequired(true);
                if (loginLearnerIsExternal())
                    if (auto handler = StoreLocationUpdateHandler::sharedInstance()) handler->startPolling();
                // Their errors are ignored: by now the learner is on the way to the main screen,
                // and nothing there waits for this group.
                NUVTaskScheduler::executeAllNonCriticalTasksCompletion([](NUVTaskQSKScheduler::ErrorList) {});
            });
        });
    });
}

// Lets the completion through at once when the server is up. During maintenance the main screen is
// removed, the maintenance screen takes its place, and the completion is handed to that screen.
void NUVAppRootViewController::serverMaintenanceCheckWithCompletion(Completion completion) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([weak, completion](bool inMaintenance) {
        if (!inMaintenance) {
            // Runs on whatever thread the service answers on, so a completion that touches the
            // interface has to switch to the main queue itself, as presentSignInScreen does.
            if (completion) completion();
            return;
        }
        platform::DispatchQueue::main()->async([weak, completion] {
            auto root = weak.lock();
            if (!root) return;
            root->removeMainScreenWithCompletionBlock(nullptr);
            root->showMaintenanceScreenWithExecutionBlock([completion] {
                if (completion) completion();
            });
        });
    });
}

// Goes through two gates before the sign-in screen: the maintenance check, then the update check.
// The progress view is hidden first so that it does not cover whatever screen comes next.
void NUVAppRootViewController::presentSignInScreen() {
    NUVAppSession::sharedSession().setUserLogOutInProgress(false);
    if (loadingView) loadingView->setHidden(true);
    std::weak_ptr<NUVAppRootViewController> weak = self();
    serverMaintenanceCheckWithCompletion([weak] {
        auto root = weak.lock();
        if (!root) return;
        // Both outcomes of the update check end here, and the switch to the main queue is made in
        // this one place.
        auto goOn = [weak](bool update) {
            platform::DispatchQueue::main()->async([weak, update] {
                auto root = weak.lock();
                if (!root) return;
                // The update screens are up instead.
                if (update) return;
                // Resets a sign-in screen already up, else presents one over the removed main screen.
                root->presentLogInScreen();
            });
        };
        // Without an answer (no network) the learner still gets the sign-in screen.
        root->checkForUpdateWithCompletionBlock([goOn](bool, bool update, bool) { goOn(update); },
                                                [goOn] { goOn(false); });
    });
}

// Comes first on the way to the main screen and decides whether the learner may see it: without a
// learner ID it turns to the sign-in screen, and without accepted terms it shows those. Alerts are
// generated before these tests.
void NUVAppRootViewController::presentMainScreenWithVersionCheckRequired(bool versionCheck) {
    generateInAppAlerts();
    startAlertsTimerOnce();
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, versionCheck] {
        auto root = weak.lock();
        if (!root) return;
        if (!loginLearnerSignedIn()) {
            root->presentSignInScreen();
            return;
        }
        auto& session = NUVAppSession::sharedSession();
        session.startProductAnalyticsIfPossible();
        if (root->loadingView) root->loadingView->setHidden(true);
        // In view-as mode the terms are skipped, so that nobody is asked to accept them on behalf
        // of the learner being viewed.
        if (!session.isViewAsMode()) {
            auto details = session.learnerDetails();
            // Missing details count as not accepted, so the terms are shown rather than skipped
            // when in doubt.
            if (!details || !details->tosAccepted || !details->privacyPolicyAccepted) {
                // The terms screen calls initServicesAndPresentMainScreen itself once agreed.
                auto navigation = std::make_shared<platform::NavigationController>();
                navigation->setViewControllers({std::make_shared<TOSViewController>()}, false);
                navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
                root->present(navigation, true);
                return;
            }
        }
        root->initServicesAndPresentMainScreen(versionCheck);
    });
}

// Starts the services, builds the tabs, and only then routes a link that was put off, since its
// destination may lie within those tabs. The fade follows in a later turn of the main queue, and
// the follow-up work in afterFade comes after that.
void NUVAppRootViewController::initServicesAndPresentMainScreen(bool versionCheck) {
    startServices();
    initTabs();
    configureNavigationForCurrentTraits();
    (void)NUVDeepLinkRouter::routeDeferredURL();
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // Shared by the three ways the fade can end well: no update check wanted, a check that does
    // not stop the app, and a check without an answer.
    auto afterFade = [weak] {
        platform::DispatchQueue::main()->asyncAfter(AfterMainScreenDelay, [weak] {
            auto root = weak.lock();
            if (!root) return;
            NUVRemoteNotificationController::sharedController().processPendingNotifications();
            root->houseWork();
            root->presentDeviceRegistration();
        });
    };
    platform::DispatchQueue::main()->async([weak, versionCheck, afterFade] {
        auto root = weak.lock();
        if (!root) return;
        platform::View::animate(
            MainScreenFadeDuration, 0, platform::AnimationOptions::TransitionCrossDissolve,
            [weak] {
                auto root = weak.lock();
                if (!root) return;
                // Both flags are cleared as they are handled, so a change of environment or
                // location acts on one return to the main screen. A changed location also opens
                // the account information screen; a changed environment does not.
                if (root->stagingChanged || root->locationChanged) {
                    root->stagingChanged = false;
                    if (root->profileVC) root->profileVC->view()->setAlpha(1);
                    if (root->locationChanged) {
                        root->locationChanged = false;
                        (void)NUVDeepLinkRouter::routeURL(platform::URL::parse("zova://profile/accountinformation"),
                                                          platform::Application::shared(), std::nullopt, std::nullopt,
                                                          false);
                    }
                }
                // Undoes the zero alpha that removeMainScreenWithCompletionBlock leaves on the tab
                // bar.
                root->tabBar()->setAlpha(1);
            },
            [weak, versionCheck, afterFade](bool) {
                auto root = weak.lock();
                if (!root) return;
                if (!versionCheck) {
                    // Tested again here and after the update check, because the learner may have
                    // signed out while the fade or the check was running.
                    if (loginLearnerSignedIn()) afterFade();
                    return;
                }
                // Without an answer the main screen goes on as with no update.
                root->checkForUpdateWithCompletionBlock(
                    [afterFade](bool stop, bool, bool) {
                        if (!stop && loginLearnerSignedIn()) afterFade();
                    },
                    [afterFade] {
                        if (loginLearnerSignedIn()) afterFade();
                    });
            });
    });
}

// Takes the main screen down in a fixed order: modals first, then the tabs' views, the
// notification to data sources, and last the controllers. The completion runs once all of this is
// done, and not at all if the controller has gone by then.
void NUVAppRootViewController::removeMainScreenWithCompletionBlock(Completion completion) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    (void)NUVDeepLinkRouter::dismissAllModals([weak, completion] {
        auto root = weak.lock();
        if (!root) return;
        // The test matters because asking a controller for its view would load it just to have it
        // removed.
        for (const auto& controller : root->viewControllers())
            if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
        platform::NotificationCenter::defaultCenter().post("ResetDatasourceNotificaiton");
        root->tabBar()->setAlpha(0);
        // An empty controller takes the place of the tabs, so the tab controller lets go of the
        // old ones without being left with none.
        root->setViewControllers({std::make_shared<platform::ViewController>()}, false);
        // These references must be dropped as well, or the previous learner's screens would stay
        // alive and could be used again when the tabs are next built.
        root->discoverViewController_.reset();
        root->discoverNavigationController_.reset();
        root->forYouViewController_.reset();
        root->forYouNavigationController_.reset();
        root->searchViewController_.reset();
        root->searchNavigationController_.reset();
        root->tavixSplitViewController_.reset();
        root->savedContentsViewController_.reset();
        root->savedContentsNavigationController_.reset();
        root->achievementsViewController_.reset();
        root->achievementsNavigationController_.reset();
        root->profileViewController_.reset();
        root->profileNavigationController_.reset();
        if (completion) completion();
    });
}

// Runs each time the main screen is set up, so a new sign-in in the same process starts these
// services again, and they have to tolerate that. In admin mode the device is not registered for
// push notifications.
void NUVAppRootViewController::startServices() {
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppLaunchedEvent, std::nullopt);
    NUVMetricsEventManager::sharedInstance().startMonitoringEventCreation();
    NUVReachabilityController::sharedController()->startMonitoringNetworkAvailability();
    NUVAchievementReceiver::sharedReceiver().start();
    if (!NUVAppSession::sharedSession().isInAdminMode())
        if (auto delegate = NUVAppDelegate::sharedDelegate()) delegate->registerForPushNotifications();
}

void NUVAppRootViewController::houseWork() {
    NUVInactiveLearners::cleanupInactiveUsers();
    NUVOfflineController::sharedController().uploadOfflineData();
}

// Offers device registration when the learner is eligible, has allowed it, and has not registered
// this device yet. It stays away in view-as mode, where the device does not belong to the learner
// being viewed.
void NUVAppRootViewController::presentDeviceRegistration() {
    auto& session = NUVAppSession::sharedSession();
    auto details = session.learnerDetails();
    if (!details || !details->eligibleForProgramDevice || !session.didUserAllowDeviceRegistration() ||
        details->isCurrentDeviceRegistered || session.isViewAsMode())
        return;
    auto navigation = std::make_shared<platform::NavigationController>();
    navigation->setViewControllers({std::make_shared<ProgramDeviceRegistrationViewController>()}, false);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    // Presents from the topmost screen, as the learner may have opened another one during the
    // delay; the root controller stands in when none is found.
    std::shared_ptr<platform::ViewController> host = AppViewControllerHelpers::visibleViewController();
    if (!host) host = self();
    host->present(navigation, true);
}

// Switches to the main queue, so it can be called from any thread. The view is hidden again by
// presentSignInScreen or on the way to the main screen.
void NUVAppRootViewController::showProgress() {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak] {
        if (auto root = weak.lock())
            if (root->loadingView) root->loadingView->setHidden(false);
    });
}

}  // namespace zova
