// The root controller's application-state handlers, the auto-refresh timer, the foreground launch
// group and the update check with the screens it leads to.
#include "Zova/shell/NUVAppRootViewController.hpp"

#include <charconv>
#include <climits>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/declarative/NodeData.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"
#include "Zova/signin/ui/PortraitHostingController.hpp"
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

namespace {

// Keys of the server's configuration reply, as checkForUpdateWithCompletionBlock reads them.
constexpr const char* UpdateRequiredKey = "UPDATE_REQUIRED";
constexpr const char* StorvexURLKey = "STORVEX_URL";
constexpr const char* StorvexProductIDKey = "STORVEX_PRODUCT_ID";
// Compared with className() in showForceUpdateVC, so it must stay equal to the name that screen
// reports, or a second one would be presented over the first.
constexpr const char* ForceUpdateScreenClass = "ForceUpdateViewController";

// The flag is set before the screen is returned, so it is in place when the presentation begins.
std::shared_ptr<platform::ViewController> makeForceUpdateScreen(bool mandatory) {
    auto screen = std::make_shared<ForceUpdateViewController>();
    screen->setIsRequired(mandatory);
    return screen;
}

// A text's leading integer, clamped to 32 bits ("12abc" is 12, "abc" 0).
std::int32_t productIdentifierOf(const std::string& text) {
    // Leading spaces and tabs are skipped by hand because std::from_chars does not skip them; a
    // text of nothing else gives 0.
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    long long value = 0;
    // std::from_chars takes a minus sign but not a plus, so a plus is stepped over: " +42x" gives
    // 42. A lone "+" leaves nothing to read and ends as 0 below.
    auto [end, error] = std::from_chars(text.data() + start + (text[start] == '+' ? 1 : 0), text.data() + text.size(), value);
    (void)end;
    // More digits than long long holds: value was not written, so the sign in the text picks the
    // limit.
    if (error == std::errc::result_out_of_range)
        return text[start] == '-' ? INT32_MIN : INT32_MAX;
    if (error != std::errc()) return 0;
    // Fits long long but perhaps not 32 bits: 3000000000 becomes INT32_MAX instead of wrapping in
    // the cast.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// A text counts as given when present and not empty; a number is read as its digits.
std::string givenText(const platform::Dictionary* configuration, const char* key) {
    // Null, a missing key and an unsuitable kind of value end alike in an empty text, so callers
    // need only one test.
    if (!configuration) return {};
    const platform::Value* value = configuration->find(key);
    if (!value) return {};
    if (auto text = value->textValue()) return *text;
    // The number 123 becomes "123", so a product ID may come from the server as a number or as a
    // text.
    if (auto number = value->integerValue()) return std::to_string(*number);
    return {};
}

// Digs the HTTP response out of the error's user info. An error that carries none gives 0, which
// no status comparison in this code matches.
int failingStatusCode(const platform::Error& error) {
    const platform::Value* value = error.userInfo.find(platform::HTTPResponseSerializer::FailingResponseKey);
    if (!value) return 0;
    auto response = platform::HTTPURLResponse::fromValue(*value);
    return response ? response->statusCode : 0;
}

// Learner 42 gets the base key followed by "-42", so learners sharing a device do not read each
// other's refresh time.
std::string lastRefreshKeyFor(std::int64_t learnerID) {
    return std::string(NUVAppRootViewController::LastRefreshTimeStampKey) + "-" + std::to_string(learnerID);
}

// The style must be set before the presentation that uses it. The host has to be non-null.
void presentFullScreen(const std::shared_ptr<platform::ViewController>& host,
                       const std::shared_ptr<platform::ViewController>& screen) {
    screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    host->present(screen, true);
}

// Of one class: hosting screens only when their content is of one kind too.
bool sameScreenClass(const platform::ViewController& shown, const platform::ViewController& screen) {
    // Equal names settle it for ordinary screens. Hosting controllers can share a name while
    // showing different content, so their root nodes are compared as well.
    if (shown.className() != screen.className()) return false;
    const auto* hostedShown = dynamic_cast<const platform::declarative::HostingController*>(&shown);
    const auto* hostedScreen = dynamic_cast<const platform::declarative::HostingController*>(&screen);
    if (!hostedShown || !hostedScreen) return true;
    const auto& a = hostedShown->rootNode().data();
    const auto& b = hostedScreen->rootNode().data();
    // Two nodes with data match by kind; if either lacks data, they match only when both do.
    return a && b ? a->kind() == b->kind() : a == b;
}

// Cross-dissolved over the visible screen unless that is of the same class; whether it was.
bool presentMigrationScreen(const std::shared_ptr<platform::ViewController>& root,
                            const std::shared_ptr<platform::ViewController>& screen) {
    screen->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CrossDissolve);
    // The visible screen is preferred as host, with the root as the fallback when there is none.
    std::shared_ptr<platform::ViewController> host = AppViewControllerHelpers::visibleViewController();
    if (!host) host = root;
    // Stops a repeated check from stacking a second copy of the screen already in view. Callers
    // store the screen only on true.
    if (sameScreenClass(*host, *screen)) return false;
    presentFullScreen(host, screen);
    return true;
}

}  // namespace

// Application state ------------------------------------------------------------------------------

void NUVAppRootViewController::applicationDidBecomeActive() { scheduleRefreshTimer(); }

// No refresh ticks run in the background; applicationDidBecomeActive makes a new timer. Clearing
// updateCheckPerformed lets showForceUpdateVC present again after the next return.
void NUVAppRootViewController::applicationDidEnterBackground() {
    if (autoRefreshTimer) autoRefreshTimer->invalidate();
    updateCheckPerformed = false;
}

void NUVAppRootViewController::applicationWillEnterForeground() { performAppEnteredForegroundTasks(); }

// Auto refresh -----------------------------------------------------------------------------------

void NUVAppRootViewController::scheduleRefreshTimer() {
    // The old timer is stopped before it is let go, so repeated calls leave at most one running.
    // In training or admin mode the method ends with none.
    if (autoRefreshTimer) autoRefreshTimer->invalidate();
    autoRefreshTimer.reset();
    if (NUVAppSession::sharedSession().isTrainingOrAdminMode()) return;
    // Only a positive whole number: a zero or negative interval would fire without pause.
    double interval = DefaultAutoRefreshIntervalSeconds;
    // A configured 600 gives 600 seconds; a missing value, a fraction, 0 or -5 keeps the default.
    if (auto value = NUVConfiguration::sharedConfiguration().valueForKey(AutoRefreshIntervalKey))
        if (auto seconds = value->wholeNumberValue(); seconds && *seconds > 0) interval = static_cast<double>(*seconds);
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // Repeats until invalidated, and holds the controller weakly so that the timer does not keep
    // it alive.
    autoRefreshTimer = platform::Timer::scheduledTimerWithTimeInterval(interval, true, [weak](platform::Timer&) {
        if (auto root = weak.lock()) root->executeAutoRefreshTasks();
    });
}

// One tick: asks the server when the learner's data last changed and, if that differs from the
// stored time, runs the update group with the timer stopped. Without a learner the timer is
// stopped for good, until scheduleRefreshTimer runs again; in training or admin mode only this
// tick is skipped.
void NUVAppRootViewController::executeAutoRefreshTasks() {
    auto& session = NUVAppSession::sharedSession();
    if (!session.learnerID()) {
        if (autoRefreshTimer) autoRefreshTimer->invalidate();
        return;
    }
    if (session.isTrainingOrAdminMode()) return;
    std::weak_ptr<NUVAppRootViewController> weak = self();
    NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(
        [weak](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            // A failed request leaves the timer running, so the next tick asks again.
            if (error) return;
            // A missing reply or one that is not a whole number counts as 0, the same value that
            // stands in for a time never stored.
            const std::int64_t answered = reply ? reply->wholeNumberValue().value_or(0) : 0;
            // The controller and its timer are the main thread's (and there it may go).
            platform::DispatchQueue::main()->async([weak, answered] {
                auto root = weak.lock();
                if (!root) return;
                // Compared for difference, not for later: with 100 stored, 100 does nothing while
                // 120 or 90 starts an update. Nothing stored and an answer of 0 are equal, so no
                // update starts.
                if (answered == root->getLastRefreshTimestampForCurrentLearner().value_or(0)) return;
                // Not stored while syncing, so the next tick tries again.
                if (NUVAppSession::sharedSession().isSyncing()) return;
                // Stored before the group: a failing group waits for the server's next change.
                root->updateLastRefreshTimeForCurrentLearner(answered);
                // No tick comes while the group runs. Its completion makes a new timer whatever
                // the result, so a failure does not end the refreshing.
                if (root->autoRefreshTimer) root->autoRefreshTimer->invalidate();
                NUVTaskScheduler::executeAutoUpdateTasksCompletion([weak](const auto&) {
                    platform::DispatchQueue::main()->async([weak] {
                        if (auto root = weak.lock()) root->scheduleRefreshTimer();
                    });
                });
            });
        });
}

// Writes under the current learner's key and does nothing when nobody is signed in.
void NUVAppRootViewController::updateLastRefreshTimeForCurrentLearner(std::int64_t refreshTime) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return;
    auto& defaults = platform::UserDefaults::standard();
    // Synchronized only when the value was accepted; the result of that is not acted on.
    if (defaults.set(lastRefreshKeyFor(*learnerID), refreshTime)) (void)defaults.synchronize();
}

// No learner, nothing stored and a stored value that is not a whole number all give nullopt, which
// executeAutoRefreshTasks takes as 0.
std::optional<std::int64_t> NUVAppRootViewController::getLastRefreshTimestampForCurrentLearner() const {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return std::nullopt;
    auto stored = platform::UserDefaults::standard().object(lastRefreshKeyFor(*learnerID));
    if (!stored) return std::nullopt;
    return stored->wholeNumberValue();
}

// Back in the foreground -------------------------------------------------------------------------

void NUVAppRootViewController::performAppEnteredForegroundTasks() {
    // Runs the launch group after a delay, at most one at a time. The conditions are tested when
    // the delay is over, not when the app returns, so they see the state of that moment.
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->asyncAfter(ForegroundTasksDelaySeconds, [weak] {
        auto root = weak.lock();
        if (!root) return;
        // In this order: the sign-in question may set up the session or start a logout.
        if (root->isPerformingLogout() || root->isSignInRequired() || root->backgroundTasksRunning.load() ||
            !NUVTaskQSKScheduler::shouldStartUpdateForTask(NUVTaskQSKScheduler::LaunchUpdateTask) ||
            NUVAppSession::sharedSession().isSyncing())
            return;
        // Set before the group starts and cleared when it completes, so a quick second return to
        // the foreground does not start another.
        root->backgroundTasksRunning = true;
        platform::NotificationCenter::defaultCenter().post(NUVLearnPersistentService::StartFetchingLearnAssetsImagesNotification);
        NUVTaskScheduler::executeAppLaunchTasksCompletion([weak](const auto&) {
            // Locked on the main thread only: there the controller may go.
            platform::DispatchQueue::main()->async([weak] {
                auto root = weak.lock();
                if (!root) return;
                root->backgroundTasksRunning = false;
                // Recorded at completion and whatever the results, so the time counts from the end
                // of the group. shouldStartUpdateForTask is asked about this same task before the
                // next run.
                NUVTaskQSKScheduler::updateLastUpdateTaskTimeForTask(NUVTaskQSKScheduler::LaunchUpdateTask);
                auto details = NUVAppSession::sharedSession().learnerDetails();
                // Polling starts only for external users, and only after the launch group has
                // completed.
                if (details && details->isExternalUser) StoreLocationUpdateHandler::sharedInstance()->startPolling();
            });
        });
    });
}

// The update check -------------------------------------------------------------------------------

void NUVAppRootViewController::checkForUpdateWithCompletionBlock(UpdateCheckCompletion completion, Completion unanswered) {
    // Fetches the configuration and decides in a fixed order: a 401 ends the session, no usable
    // reply calls unanswered, a required update or a missing version asks for an update, and
    // otherwise the app goes on. Either completion or unanswered is called, not both, directly in
    // the network callback; steps that touch the controller are queued on the main queue.
    std::weak_ptr<NUVAppRootViewController> weak = self();
    NUVConfigNetworkService::fetchConfigurationFromServerCompletion(
        [weak, completion, unanswered](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            // Points into reply, which lasts only for this callback, so queued steps capture
            // copied strings and never this pointer.
            const platform::Dictionary* configuration = reply ? reply->dictionary() : nullptr;
            // An unsaveable configuration still decides from the reply.
            if (configuration && NUVConfigPersistentService::saveConfiguration(*configuration))
                NUVConfiguration::sharedConfiguration().clear();
            const bool versionMissing = error && NUVConfigNetworkService::isVersionMissing(*error);
            const int status = error ? failingStatusCode(*error) : 0;
            // Captures completion by reference, so it may be called only within this callback and
            // must not be handed to a queue. An empty completion is allowed.
            auto answer = [&completion](bool stop, bool update, bool mandatory) {
                if (completion) completion(stop, update, mandatory);
            };
            // Runs a step on the main queue with the controller locked for its duration; if the
            // controller is gone, the step is dropped.
            auto then = [weak](std::function<void(NUVAppRootViewController&)> step) {
                platform::DispatchQueue::main()->async([weak, step = std::move(step)] {
                    if (auto root = weak.lock()) step(*root);
                });
            };
            // Tested before the other outcomes, so a rejected session leads to no update screen.
            // Callers are told to stop, with no update.
            if (status == 401) {
                answer(true, false, false);
                // Nobody signed in: no session to end, and the sign-in screen's own check would
                // otherwise log out and present itself again without end.
                then([](NUVAppRootViewController& root) {
                    if (NUVAppSession::sharedSession().learnerID()) root.performLocalLogoutAndPresentSignInScreen(true);
                });
                return;
            }
            // A missing version is an answer even without a configuration, so it passes on to the
            // update branch; other replies without a configuration leave the question open.
            if (!configuration && !versionMissing) {
                if (unanswered) unanswered();
                return;
            }
            bool required = false;
            // A missing key or a value that is not a boolean means not required.
            if (configuration)
                if (const platform::Value* value = configuration->find(UpdateRequiredKey)) required = value->boolValue().value_or(false);
            const std::string url = givenText(configuration, StorvexURLKey);
            const std::string productID = givenText(configuration, StorvexProductIDKey);
            // Either one is enough: an empty URL with product ID "123" still leads to the Storvex
            // screens.
            const bool storeGiven = !url.empty() || !productID.empty();
            if (required || versionMissing) {
                // A missing version alone reports an update that is not mandatory: stop and update
                // are true while required stays false.
                answer(true, true, required);
                // With no store details the general update screen is shown. With them the Storvex
                // one is, unless such a screen is already remembered as presented.
                then([required, storeGiven, url, productID](NUVAppRootViewController& root) {
                    if (!storeGiven)
                        root.showForceUpdateVC(required);
                    else if (!root.presentedStorvexForceUpdateViewController_)
                        root.showStorvexForceUpdateVC(url, productID);
                });
                return;
            }
            // Callers may go on at once; the delete-app screen below is an addition that does not
            // hold them up.
            answer(false, false, false);
            if (!storeGiven) return;
            then([url, productID](NUVAppRootViewController& root) {
                // Tested on the main queue, where the presentation is also stored. The show method
                // tests the delegate's flag again, because it queues once more.
                auto delegate = NUVAppDelegate::sharedDelegate();
                if (delegate && delegate->shouldShowDeleteEnterpriseAppView && !root.presentedDeleteEnterpriseAppViewController_)
                    root.showDeleteZOVAEnterpriseAppViewController(url, productID);
            });
        });
}

void NUVAppRootViewController::showForceUpdateVC(bool mandatory) {
    // One presentation between two stays in the background: the flag is set below once a screen
    // goes up and cleared in applicationDidEnterBackground.
    if (updateCheckPerformed) return;
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, mandatory] {
        auto root = weak.lock();
        if (!root) return;
        std::shared_ptr<platform::ViewController> host = AppViewControllerHelpers::visibleViewController();
        if (!host) host = root;
        // A call queued before the flag was set can still get here. If the update screen is
        // already in view, nothing is presented and the flag stays as it was.
        if (host->className() == ForceUpdateScreenClass) return;
        root->updateCheckPerformed = true;
        presentFullScreen(host, makeForceUpdateScreen(mandatory));
    });
}

// Does not look at updateCheckPerformed; repeats are held off by the caller's test of the stored
// screen and by the class test in presentMigrationScreen.
void NUVAppRootViewController::showStorvexForceUpdateVC(const std::string& storvexURL, const std::string& productID) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, storvexURL, productID] {
        auto root = weak.lock();
        if (!root) return;
        // With nobody signed in, the sign-in screen is asked for first, so that the update screen
        // is presented after it and not beneath it.
        if (!NUVAppSession::sharedSession().learnerID()) root->presentLogInScreen();
        std::shared_ptr<platform::ViewController> screen =
            StorvexMigrationViewFactory::createStorvexAppUpdateViewControllerWithStorvexURL(storvexURL, productIdentifierOf(productID));
        // Remembered only when it was really presented; after a refusal the member is unchanged
        // and a later check may try again.
        if (presentMigrationScreen(root, screen)) root->presentedStorvexForceUpdateViewController_ = screen;
    });
}

// Follows the same path as the Storvex update screen, but depends on the delegate's flag as well.
void NUVAppRootViewController::showDeleteZOVAEnterpriseAppViewController(const std::string& storvexURL,
                                                                         const std::string& productID) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, storvexURL, productID] {
        auto root = weak.lock();
        if (!root) return;
        if (!NUVAppSession::sharedSession().learnerID()) root->presentLogInScreen();
        auto delegate = NUVAppDelegate::sharedDelegate();
        // The flag may have changed since the update check queued this call, so it is read again
        // right before the screen is made.
        if (!delegate || !delegate->shouldShowDeleteEnterpriseAppView) return;
        std::shared_ptr<platform::ViewController> screen =
            StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(storvexURL, productIdentifierOf(productID));
        // The factory's result is tested first, since the presentation dereferences it.
        if (screen && presentMigrationScreen(root, screen)) root->presentedDeleteEnterpriseAppViewController_ = screen;
    });
}

}  // namespace zova
