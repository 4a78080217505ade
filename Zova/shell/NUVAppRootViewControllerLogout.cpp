// Ending a learner's session: the full, server and local logouts, the sign-in question, the two
// clearings of the object store, and the small presentations that end on the sign-in screen.

#include "Zova/shell/NUVAppRootViewController.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"
#include "Zova/admin/data/NUVAudiencesPersistentService.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/signin/ui/NUVLoginViewController.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVDependencyContentPersistentService.hpp"
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The clearing list; the first eleven are what an app update clears.
const std::vector<std::string>& logoutClearedEntities() {
    // The order matters: clearObjectStoreWithCompletion takes its names by position, from the
    // front up to NUVTrainingEvent. A name inserted before that point would push NUVTrainingEvent
    // out of the update clearing, so a new name belongs at the end unless an update must clear it
    // too.
    static const std::vector<std::string> names = {
        "NUVAchievementBadgeMetaData", "NUVCommunicationAssetMetaData", "NUVLearnAssetMetaData",
        "NUVGuidedLearningMetaData",   "NUVGuidedLearningSection",      "NUVLearnAssetCategory",
        "NUVLearnAssetCategorySection", "NUVAchievementHistoryUserData", "NUVLeaderboard",
        "NUVLeaderboardPeer",          "NUVTrainingEvent",              "NUVSpotlight",
        "NUVSavedContent",             "NUVRecentlyViewed",             "NUVUploadTask",
        "NUVBoost",                    "NUVBoostTopic",                 "NUVStreakLevel",
        "NUVWeeklyStreak",             "NUVMonthlyStreak"};
    return names;
}
// Used as an offset from the list's begin, so it may not exceed the list's size (twenty names
// now). With 11, NUVSpotlight at index 11 is the first name an update keeps.
constexpr std::size_t UpdateClearedEntityCount = 11;

// The pointer is not owned here. The clearings keep a reference to the store until their removal
// completes, so a store given through useStore has to outlive any clearing that has begun.
std::atomic<NUVPersistentStore*>& rootGivenStore() {
    static std::atomic<NUVPersistentStore*> store{nullptr};
    return store;
}

void removeLogoutDefault(const std::string& key) {
    (void)platform::UserDefaults::standard().remove(key);
}

// The answer depends on the session's view-as state, so this has to run while the session is still
// set up. Logout calls it long before clearSession for that reason.
void removeBoostStreakKeysUnlessViewingAs() {
    if (NUVAppSession::sharedSession().isViewAsMode()) return;
    removeLogoutDefault(AlertsDataSource::UserHasEverStartedBoostStreakKey);
    removeLogoutDefault(AlertsDataSource::BoostStreakPausedKey);
}

// Set by serverLogout for the local logout it starts (main thread).
std::atomic<bool>& serverLogoutPending() {
    // A one-shot hand-over: serverLogout raises it and the next local logout takes it with
    // exchange(false), so one request leads to at most one server logout.
    static std::atomic<bool> pending{false};
    return pending;
}

}  // namespace

// Passing null goes back to the shared store, because objectStore treats a null pointer as none
// given.
void NUVAppRootViewController::useStore(NUVPersistentStore* store) { rootGivenStore() = store; }

NUVPersistentStore& NUVAppRootViewController::objectStore() {
    // Loaded once into a local, so that the test and the dereference see the same pointer even if
    // useStore runs on another thread in between.
    auto* given = rootGivenStore().load();
    return given ? *given : NUVPersistentStore::sharedStore();
}

// The full logout works from the outside in: the main screen goes, the learner's defaults are
// removed, the logout event is captured and sent, and only then does serverLogout start the local
// logout. Each later stage hangs on the callback of the one before, so the session is still in
// place while the event is captured.
void NUVAppRootViewController::logout() {
    showProgress();
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak] {
        auto root = weak.lock();
        if (!root) return;
        // No completion is passed, so the steps below do not wait for the main screen to be gone.
        root->removeMainScreenWithCompletionBlock(nullptr);
        // The text comes from the shipped strings and not from the learner's table. If the key is
        // missing the loading view gets an empty text, not the one it showed before.
        if (root->loadingView)
            root->loadingView->setText(NUVStringAdditions::stringByReplacingHTMLEntities(
                NUVLocalization::shippedStringForKey("NUV.SIGNINGOUT.MESSAGE.TITLE").value_or("")));
        auto& session = NUVAppSession::sharedSession();
        // The key is the learner's ID in decimal, so learner 4711 has the key "4711". It must be
        // read here, since the ID is lost once the local logout clears the session.
        if (auto learnerID = session.learnerID()) removeLogoutDefault(std::to_string(*learnerID));
        removeBoostStreakKeysUnlessViewingAs();
        removeLogoutDefault(NUVRemoteNotificationController::NotificationUserInfoKey);
        auto& metrics = NUVMetricsEventManager::sharedInstance();
        metrics.stopMonitoringEventCreation();
        // The dispatch is started from the capture's completion so that the logout event is among
        // the events sent. The server logout in turn waits for the dispatch, because the local
        // logout it starts cancels the running services.
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LoggedOutEvent, std::nullopt, [weak] {
            NUVMetricsEventManager::sharedInstance().dispatchAllEventsWithCompletionBlock([weak] {
                if (auto root = weak.lock()) root->serverLogout();
            });
        });
    });
}

void NUVAppRootViewController::serverLogout() {
    // The local logout cancels every running request and then clears the session: the server's
    // logout is sent between the two, so it is not cancelled and still carries the token. Its
    // answer is not waited for.
    serverLogoutPending() = true;
    performLocalLogoutAndPresentSignInScreen(true);
}

// The exchange lets one logout through at a time. If five requests fail with 401 together, the
// first call finds false and goes on, while the other four find true and return. Even on the main
// thread the work is queued, so callers get control back before anything is cleared.
void NUVAppRootViewController::performLocalLogoutAndPresentSignInScreen(bool present) {
    if (peformingLogout.exchange(true)) return;
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, present] {
        auto root = weak.lock();
        if (!root) return;
        auto& session = NUVAppSession::sharedSession();
        NUVCache::sharedCache().removeAllObjects();
        // Raised before the requests are cancelled, so that code reacting to a cancellation can
        // already see that a logout is under way.
        session.setUserLogOutInProgress(true);
        NUVNetworkService::cancelAllRunningServices();
        // A logout that did not come through serverLogout, such as one after a 401 or from the
        // error alert, finds the flag down and sends nothing to the server.
        if (serverLogoutPending().exchange(false)) NUVLearnerDetailsNetworkService::logoutCompletion(nullptr);
        platform::NotificationCenter::defaultCenter().post(NUVAppDelegate::WillLogoutNotification);
        if (auto application = platform::Application::shared()) application->setApplicationIconBadgeNumber(-1);
        AchievementBadgesCell::clearImageCache();
        NUVAchievementController::sharedController().stopMetrcisResponseProcessing();
        // Logout has already stopped this, but a 401, the error alert and isSignInRequired enter
        // here directly, so it has to be stopped on this path as well.
        NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        NUVRemoteNotificationController::sharedController().stopTimer();
        NUVAchievementReceiver::sharedReceiver().stop();
        (void)NUVFeedbackCategoriesPersistentService::deleteFeedbackCategoriesError(nullptr);
        (void)NUVAudiencesPersistentService::deleteAudiencesError(nullptr);
        // The null completions mean that nothing below waits for these deletions or learns how
        // they ended.
        NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock(nullptr);
        NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock(nullptr);
        NUVLearnerDetailsPersistentService::deleteLearnerDetailsWithCompletionBlock(nullptr);
        NUVLocalization::sharedLocalizer().clear();
        NUVConfiguration::sharedConfiguration().clear();
        if (auto quiz = NUVCourseActiveQSPController::sharedInstance()) quiz->stop();
        if (auto alerts = AlertsDataSource::shared()) alerts->clear();
        session.setSyncing(false);
        // Whether the learner is external is known only from the session's details, so the polling
        // has to be stopped before the final step clears them.
        auto details = session.learnerDetails();
        if (details && details->isExternalUser)
            if (auto handler = StoreLocationUpdateHandler::sharedInstance()) handler->stopPolling();
        // Without presenting, the session stays and so does the logout flag.
        if (!present) return;

        // The session is cleared even if the root is gone by then. The logout flag is lowered only
        // after that and before the sign-in screen is presented, so a further logout can start
        // from then on but not while the old session still exists.
        auto finalStep = [weak] {
            NUVAppSession::sharedSession().clearSession();
            auto root = weak.lock();
            if (!root) return;
            root->peformingLogout = false;
            root->presentSignInScreen();
        };
        // Once, after the last of the tabs' presented screens is gone. Tabs that share one
        // presentation (it lives in the root's context) dismiss it once; one already on its way
        // out would never call back.
        std::vector<std::shared_ptr<platform::ViewController>> presenting, screens;
        // With three tabs where two report screen A and the third reports B, screens becomes A, B
        // and presenting holds two controllers, so two dismissals are awaited. If all three
        // reported A, there would be one.
        for (const auto& controller : root->viewControllers()) {
            auto screen = controller->presentedViewController();
            if (!screen || screen->isBeingDismissed()) continue;
            if (std::find(screens.begin(), screens.end(), screen) != screens.end()) continue;
            screens.push_back(screen);
            presenting.push_back(controller);
        }
        // With nothing to dismiss there is no callback to run the final step, so it has to run
        // directly or the sign-in screen would never appear.
        if (presenting.empty()) {
            finalStep();
            return;
        }
        // The count is complete before the first dismissal starts, so a callback that runs at once
        // cannot reach zero early. Two dismissals take it from 2 to 1 to 0, and only the last runs
        // the final step. It is shared because the callbacks outlive this block, and it is a plain
        // number, so they must all arrive on one thread.
        auto remaining = std::make_shared<std::size_t>(presenting.size());
        for (const auto& controller : presenting) {
            controller->dismiss(false, [remaining, finalStep] {
                if (--*remaining == 0) finalStep();
            });
        }
    });
}

// Turns a rejected session into a local logout. The notification has to carry both an error and an
// HTTP response, and the status has to be 401, so a timeout without a response or a 403 leaves the
// learner signed in.
void NUVAppRootViewController::monitorNetworkTaskCompletions(const platform::Notification& notification) {
    const auto* info = notification.userInfo.dictionary();
    if (!info || !info->find(platform::HTTPSessionManager::TaskDidCompleteErrorKey)) return;
    const auto* responseValue = info->find(platform::HTTPSessionManager::TaskDidCompleteResponseKey);
    if (!responseValue) return;
    auto response = platform::HTTPURLResponse::fromValue(*responseValue);
    if (!response || response->statusCode != 401) return;
    // Without a learner there is no session to end. This covers a 401 during sign-in, and late
    // answers that arrive after clearSession.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    performLocalLogoutAndPresentSignInScreen(true);
}

// More than a question: it may restore the session or start a local logout. A learner in the
// session needs no sign-in, and when nobody has ever signed in there is nothing to clean up, so it
// answers true at once.
bool NUVAppRootViewController::isSignInRequired() {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return false;
    if (!NUVLearnerDetails::lastLoggedInLearnerID()) return true;
    // A valid token is not enough. If the stored details are missing or have no learner ID,
    // control falls through to the logout below, because a session cannot be built from the token
    // alone.
    if (NUVLearnerDetails::isAuthTokenValid()) {
        auto details = NUVLearnerDetailsPersistentService::learnerDetails();
        if (details && details->learnerID) {
            session.initSession(details);
            return false;
        }
    }
    // Clears what the last learner left behind. The logout is only queued here, so true is
    // returned before the sign-in screen is up, and the logout itself presents that screen.
    performLocalLogoutAndPresentSignInScreen(true);
    return true;
}

// Clears the memory cache, the shared and dependency content and the defaults directly, then
// chains the rest: object store, save, assets, badges. The completion runs last, on whatever queue
// the badge deletion calls back on, so a caller that touches the screen has to move to the main
// queue itself.
void NUVAppRootViewController::clearLocalCacheWithMode(NUVClearCacheMode mode, Completion completion) {
    NUVCache::sharedCache().removeAllObjects();
    NUVSharedContentPersistentService::deleteSharedContent();
    NUVDependencyContentPersistentService::deleteAllDependencyContent();
    // A copy, because the names added for a full clearing must not end up in the shared static
    // list.
    std::vector<std::string> entities = logoutClearedEntities();
    // A full clearing covers 22 entities. The staging and view-as switches stop at 20, so the
    // learner's event data and the recent view-as entries survive them.
    if (mode == NUVClearCacheModeFull) {
        entities.emplace_back("NUVEventUserData");
        entities.emplace_back("NUVRecentViewAs");
    }
    removeLogoutDefault(NUVLearnerDetails::learnerCurrentProgramIdKey());
    removeBoostStreakKeysUnlessViewingAs();
    removeLogoutDefault(NUVRemoteNotificationController::NotificationUserInfoKey);
    auto& store = NUVAppRootViewController::objectStore();
    auto context = store.mainObjectContext();
    // Saving waits for the removal's completion and uses the same context, since the deletions are
    // made in that context and an earlier save would miss them.
    NUVPersistentStore::removeAllObjects(entities, context, [&store, context, completion] {
        store.saveContext(context);
        NUVPersistentService::deleteAllAssetsWithCompletionBlock([completion] {
            NUVPersistentService::deleteAllBadgesWithCompletionBlock([completion] {
                if (completion) completion();
            });
        });
    });
}

// The narrow clearing: only object store entities go, while the caches, files and user defaults
// that clearLocalCacheWithMode removes stay as they are.
void NUVAppRootViewController::clearObjectStoreWithCompletion(Completion completion) {
    const auto& all = logoutClearedEntities();
    std::vector<std::string> entities(all.begin(), all.begin() + UpdateClearedEntityCount);
    auto& store = NUVAppRootViewController::objectStore();
    auto context = store.mainObjectContext();
    NUVPersistentStore::removeAllObjects(entities, context, [&store, context, completion] {
        store.saveContext(context);
        if (completion) completion();
    });
}

// The message comes first here but the title comes first in AlertDialog::make, and since all three
// are strings the compiler will not notice a swap.
void NUVAppRootViewController::showError(const std::string& message, const std::string& title,
                                         const std::string& buttonTitle) {
    auto alert = platform::AlertDialog::make(title, message, platform::AlertDialog::Style::Alert);
    std::weak_ptr<NUVAppRootViewController> weak = self();
    alert->addAction(platform::AlertDialogAction::make(buttonTitle, platform::AlertDialogAction::Style::Default,
                                                          [weak](const platform::AlertDialogAction&) {
                                                              // The button is the way out of the failed state: it
                                                              // ends the session locally, without a server logout.
                                                              // The weak pointer keeps the alert from holding the
                                                              // root alive.
                                                              if (auto root = weak.lock())
                                                                  root->performLocalLogoutAndPresentSignInScreen(true);
                                                          }));
    present(alert, true);
}

void NUVAppRootViewController::alertButtonPressed() { presentSignInScreen(); }

// May be called from any thread. An existing sign-in screen is reused; otherwise the main screen
// is removed first, and a new one is presented from that removal's completion.
void NUVAppRootViewController::presentLogInScreen() {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    auto body = [weak] {
        auto root = weak.lock();
        if (!root) return;
        // The sign-in screen up already (on its own or as the top of a navigation controller)
        // only shows its form again.
        auto presented = root->presentedViewController();
        // The cast gives null both when nothing is presented and when it is another kind of
        // screen. A navigation controller therefore starts as null here and is judged by its top
        // screen below; if that is not the login either, the screen is built anew.
        auto login = std::dynamic_pointer_cast<NUVLoginViewController>(presented);
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(presented))
            login = std::dynamic_pointer_cast<NUVLoginViewController>(navigation->topViewController());
        if (login) {
            login->showLoginScreen(true);
            return;
        }
        root->removeMainScreenWithCompletionBlock([weak] {
            auto root = weak.lock();
            if (!root) return;
            auto signIn = NUVStoryboardAdditions::instantiateMainSignInVC();
            if (!signIn) return;
            signIn->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
            signIn->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CoverVertical);
            root->present(signIn, false);
        });
    };
    // On the main thread the body runs at once, so a login form already up is shown again before
    // this returns. From other threads it is only queued.
    if (platform::isMainThread())
        body();
    else
        platform::DispatchQueue::main()->async(body);
}

// The block is wrapped so that an empty one can be passed. If the screen cannot be created or has
// another type, nothing is presented and the block never runs.
void NUVAppRootViewController::showMaintenanceScreenWithExecutionBlock(Completion block) {
    auto screen = std::dynamic_pointer_cast<NUVMaintenanceViewController>(NUVStoryboardAdditions::instantiateMaintenanceVC());
    if (!screen) return;
    screen->setExecutionBlock([block] {
        if (block) block();
    });
    screen->setMaintenanceType(1);
    screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    screen->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CoverVertical);
    present(screen, true);
}

void NUVAppRootViewController::showRegisterViewController() {
    if (auto screen = NUVStoryboardAdditions::instantiateRegisterNavVC()) present(screen, true);
}

}  // namespace zova
