/*
 * Wires the application together at launch, then turns platform callbacks into calls on the root
 * controller, the link router, the push controller and the session. didFinishLaunching installs
 * the hooks before anything else, because its later steps build the window and start the login,
 * and code reached from there may call back through them. The training clock is spread over
 * several callbacks: sendEvent and didBecomeActive stamp the start and arm the idle timer, and
 * pauseTrainingMode adds the elapsed time to the learner's total and clears the stamps. Blocks
 * that need the delegate later hold it weakly, so a shared_ptr must own it before these methods
 * run.
 */
#include "Zova/shell/NUVAppDelegate.hpp"

#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/session/AudioSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/services/NotificationResponse.hpp"
#include "Platform/services/UserActivity.hpp"
#include "Platform/services/UserNotification.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Zova/achievements/ui/NUVAchievementReceiver.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/kit/NUVRemoteNotificationController.hpp"
#include "Zova/kit/NUVScreenShots.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/shell/NUVWindow.hpp"
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/tasks/NUVCommunicationNetworkContentFetcher.hpp"
#include "Zova/telemetry/crash/NUVCrashReportGenerator.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "Zova/upload/data/UploadManager.hpp"

namespace zova {

namespace {

// Being signed in means no more than that the session holds a learner ID; it is read afresh on
// each call, so a block that runs later sees the state of that moment.
bool delegateLearnerSignedIn() { return NUVAppSession::sharedSession().learnerID().has_value(); }

// A string that does not parse as a URL counts as not public.
bool isPublicLinkScheme(const std::string& url) {
    auto parsed = platform::URL::parse(url);
    return parsed && parsed->scheme() == NUVAppDelegate::PublicScheme;
}

// A value that cannot be written as JSON is logged as "?", so a log call never fails on its
// payload.
std::string describedPayload(const platform::Value& value) { return platform::JSON::write(value).value_or("?"); }

// The last piece after every occurrence of the separator.
std::string lastPieceAfter(const std::string& text, const std::string& separator) {
    // Searching from the end matters when the separator occurs twice: "x/home/a/home/b" cut at
    // "/home/" finds position 8, skips 6 characters and gives "b". Text without the separator
    // comes back whole.
    auto at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + separator.size());
}

}  // namespace

NUVAppDelegate::NUVAppDelegate() = default;

NUVAppDelegate::~NUVAppDelegate() {
    // A timer still scheduled is stopped here; its block holds only a weak reference, so it would
    // find no delegate in any case.
    if (trainingModeIdleTimer_) trainingModeIdleTimer_->invalidate();
}

std::shared_ptr<NUVAppDelegate> NUVAppDelegate::sharedDelegate() {
    // The cast gives null when no application is installed or when the installed one is of another
    // class, so callers must check.
    return std::dynamic_pointer_cast<NUVAppDelegate>(platform::Application::shared());
}

std::shared_ptr<NUVWindow> NUVAppDelegate::window() {
    // window_ is assigned before the root controller is made, so a nested call to window() during
    // that work gets this window instead of building a second one.
    if (!window_) {
        window_ = std::make_shared<NUVWindow>(screenBounds());
        // What the main interface resource does: the root controller is the window's root.
        auto root = NUVAppRootViewController::create();
        window_->setRootViewController(root);
        AppRootActions::install(root);
    }
    return window_;
}

// Passing null drops the window, and the next call to window() then builds a new one with a new
// root controller.
void NUVAppDelegate::setWindow(std::shared_ptr<NUVWindow> window) { window_ = std::move(window); }

std::shared_ptr<NUVAppRootViewController> NUVAppDelegate::rootViewController() {
    // Going through window() means that this call, too, can build the window. Null when someone
    // has set a root of another class.
    return std::dynamic_pointer_cast<NUVAppRootViewController>(window()->rootViewController());
}

std::shared_ptr<platform::ViewController> NUVAppDelegate::topViewController() {
    auto all = windows();
    if (all.empty()) return nullptr;
    return topViewController(all.front()->rootViewController());
}

// Follows the chain of presented controllers until one presents nothing. If the root presents a
// plain navigation controller with the stack A, B, the walk goes on from B, and if B presents C
// the answer is C. A navigation controller is looked into only when it is presented; one passed in
// as the start and presenting nothing is itself the answer.
std::shared_ptr<platform::ViewController> NUVAppDelegate::topViewController(std::shared_ptr<platform::ViewController> controller) {
    if (!controller) return nullptr;
    auto presented = controller->presentedViewController();
    if (!presented) return controller;
    // Only the plain navigation controller is looked into, not its subclasses.
    if (typeid(*presented) == typeid(platform::NavigationController)) {
        // The exact type match above makes the unchecked cast valid.
        auto& navigation = static_cast<platform::NavigationController&>(*presented);
        const auto& stack = navigation.viewControllers();
        // With an empty stack the walk goes on from the navigation controller itself, which keeps
        // back() from being called on an empty container.
        return topViewController(stack.empty() ? presented : stack.back());
    }
    return topViewController(presented);
}

void NUVAppDelegate::setupGlobalTheme() {
    const auto& tint = NUVColorAdditions::globalTintColor();
    // At launch this is the first use of window(), so the window and the root controller come into
    // being here.
    window()->setTintColor(tint);
    platform::NavigationBar::setAppearanceTintColor(tint);
    platform::TabBar::setAppearanceTintColor(tint);
}

void NUVAppDelegate::configureLocalNotification() {
    auto self = std::static_pointer_cast<NUVAppDelegate>(shared_from_this());
    auto& center = platform::LocalNotificationCenter::current();
    center.setDelegate(std::static_pointer_cast<platform::UserNotificationCenterDelegate>(self));
    // The answer is ignored: nothing in this class depends on whether local notifications were
    // allowed.
    center.requestAuthorization(platform::NotificationOptions::alert() | platform::NotificationOptions::sound(),
                                [](bool, const std::optional<platform::Error>&) {});
}

void NUVAppDelegate::registerForPushNotifications() {
    // Without a learner the remote registration is skipped, and only the local set-up at the end
    // takes place.
    if (delegateLearnerSignedIn()) {
        std::weak_ptr<NUVAppDelegate> weak = std::static_pointer_cast<NUVAppDelegate>(shared_from_this());
        platform::LocalNotificationCenter::current().requestAuthorization(
            platform::NotificationOptions::all(), [weak](bool granted, const std::optional<platform::Error>& error) {
                if (!granted || error) return;
                // The registration has to run on the main thread, while the completion may arrive
                // on another. The weak reference is locked only when the block runs, so a delegate
                // gone by then is skipped.
                auto registerOnMain = [weak] {
                    if (auto self = weak.lock()) self->registerForRemoteNotifications();
                };
                if (platform::isMainThread())
                    registerOnMain();
                else
                    platform::DispatchQueue::main()->async(registerOnMain);
            });
    }
    // Runs for signed-in and signed-out users alike, and does not wait for the answer to the
    // request above.
    configureLocalNotification();
}

void NUVAppDelegate::installShellHooks() {
    // The hooks are held outside this object, so they capture it weakly; a strong capture would
    // keep the delegate alive for as long as a hook stays installed.
    std::weak_ptr<NUVAppDelegate> weak = std::static_pointer_cast<NUVAppDelegate>(shared_from_this());
    // The one way in to the router for what stands below the shell.
    DeepLinkRouting::routeLinkHook().install(
        [weak](const std::string& link, const std::optional<platform::Dictionary>& annotation, bool coldLaunch) {
            // A delegate that is gone is passed on as null, and the link is still handed to the
            // router.
            auto self = weak.lock();
            std::optional<platform::Value> value;
            if (annotation) value = platform::Value(*annotation);
            (void)NUVDeepLinkRouter::routeURL(platform::URL::parse(link), self, std::nullopt, value, coldLaunch);
        });
    // The training title follows the session's mode at once.
    NUVAppSession::rootTrainingModeHook().install([weak](bool on) {
        auto self = weak.lock();
        // window_ is tested directly because rootViewController() would build a window that does
        // not exist yet. With no window the change of mode is simply not forwarded.
        if (!self || !self->window_) return;
        if (auto root = self->rootViewController()) root->changeTrainingMode(on);
    });
    // Unlike the training hook above, this one may build the window when it is asked for it.
    NUVScreenShots::mainWindowHook().install([weak]() -> std::shared_ptr<platform::Window> {
        auto self = weak.lock();
        return self ? self->window() : nullptr;
    });
    // One lookup serves two hooks, so alerts and the reporter get the same answer to which
    // controller is on top.
    auto top = [weak]() -> std::shared_ptr<platform::ViewController> {
        auto self = weak.lock();
        return self ? self->topViewController() : nullptr;
    };
    NUVCommonAlerts::topViewControllerHook().install(top);
    // Wrapped in a second lambda because this hook is declared to return a plain Object.
    TarvishReporterUtils::topMostViewControllerHook().install(
        [top]() -> std::shared_ptr<platform::Object> { return top(); });
    NUVCommonAlerts::logoutHook().install([weak] {
        if (auto self = weak.lock())
            if (auto root = self->rootViewController()) root->logout();
    });
    // The first child controller of the root controller hosts the download refusals.
    NUVCommunicationNetworkContentFetcher::alertHostHook().install([weak]() -> std::shared_ptr<platform::ViewController> {
        // Three cases end in null: no delegate, no root controller, or a root that has no child
        // controllers yet. The last test also guards front(), which must not be called on an empty
        // list.
        auto self = weak.lock();
        auto root = self ? self->rootViewController() : nullptr;
        if (!root || root->viewControllers().empty()) return nullptr;
        return root->viewControllers().front();
    });
    // Does nothing unless the host is a navigation controller, so any other host, or null, is
    // accepted.
    NUVCommunicationNetworkContentFetcher::popToRootHook().install([](const std::shared_ptr<platform::ViewController>& host) {
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(host))
            (void)navigation->popToRootViewController(true);
    });
}

// Launch ------------------------------------------------------------------------------------------

bool NUVAppDelegate::willFinishLaunching(const LaunchOptions& options) { return !options.url; }

// The numbered steps depend on their order: hooks, theme and crash reporting come before the
// window is shown, login comes before a launch link is routed, and finishedLaunching_ is set only
// after that. The answer is false for a launch with a URL, which step 10 has by then already
// routed.
bool NUVAppDelegate::didFinishLaunching(const LaunchOptions& options) {
    installShellHooks();
    // 1-2: the delete offer is due only with both editions installed, never for a public link.
    shouldShowDeleteEnterpriseAppView =
        StorvexMigrationViewFactory::canOpenEnterpriseZOVA() && StorvexMigrationViewFactory::canOpenStorvexZOVA();
    if (options.url && isPublicLinkScheme(*options.url)) shouldShowDeleteEnterpriseAppView = false;
    // 3
    applicationSupportsShakeToEdit = false;
    // 4: kept until the interface is ready for it.
    if (options.remoteNotification) {
        platform::Log::info(LogCategory, "app recieved notification from remote" + describedPayload(*options.remoteNotification));
        // Only a dictionary can be saved for later; a payload of any other kind goes no further
        // than the log.
        if (const auto* payload = options.remoteNotification->dictionary())
            NUVRemoteNotificationController::sharedController().saveNotificationUserInfo(*payload);
    }
    // 5-7
    setupGlobalTheme();
    NUVCrashReportGenerator::shared().enableCrashReporting();
    window()->makeKeyAndVisible();
    // 8
    if (auto root = rootViewController()) root->processLogin(false);
    // 9
    NUVCommon::generateZovaUniqueDeviceIndentifier();
    // 10
    if (options.url) {
        // The last argument of the call below marks a cold launch; openURLInApp passes false there
        // for links that arrive while the application runs.
        auto self = std::static_pointer_cast<platform::Application>(shared_from_this());
        (void)NUVDeepLinkRouter::routeURL(platform::URL::parse(*options.url), self, options.sourceApplication,
                                          std::nullopt, true);
    }
    // 11
    finishedLaunching_ = true;
    // 12: obtaining it makes it.
    (void)NUVNetworkImageFetcher::sharedInstance();
    // Posted after the fetcher has been made, because a notification reaches only the observers
    // registered by the time it is posted.
    if (delegateLearnerSignedIn()) platform::NotificationCenter::defaultCenter().post(StartFetchingImagesNotification);
    // 13-15
    if (auto telemetry = NUVTeleMetrics::sharedInstance()) telemetry->enable();
    minimumBackgroundFetchInterval = 0;
    (void)platform::AudioSession::shared().setCategory(platform::AudioSession::Category::Playback,
                                                       platform::AudioSession::Mode::Default,
                                                       platform::AudioSession::MixWithOthers);
    // 16
    return !options.url;
}

// Lifecycle ---------------------------------------------------------------------------------------

void NUVAppDelegate::saveMainContext() {
    auto& store = NUVAppRootViewController::objectStore();
    const auto& context = store.mainObjectContext();
    // No main context means there is nothing to save.
    if (!context) return;
    // The save runs through the context's own perform, not directly on the caller's thread. The
    // block copies context but refers to store, so the store must outlive it.
    context->perform([&store, context] { store.saveContext(context); });
}

void NUVAppDelegate::didEnterBackground() {
    // Signed out, neither the event nor the save nor the training pause takes place.
    if (!delegateLearnerSignedIn()) return;
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppEnteredBackgroundEvent, std::nullopt);
    saveMainContext();
    if (NUVAppSession::sharedSession().isTrainingMode()) {
        // The time so far is banked before the timer goes, so the time spent in the background is
        // not counted. didBecomeActive sets a new start and arms the timer again.
        pauseTrainingMode();
        cancelIdleTimer();
    }
}

void NUVAppDelegate::willEnterForeground() {
    if (delegateLearnerSignedIn()) NUVMetricsEvent::captureEvent(NUVMetricsEvent::AppEnteredForegroundEvent, std::nullopt);
}

void NUVAppDelegate::didBecomeActive() {
    if (auto root = rootViewController()) {
        // Only the first flag of the answer is used: when it is true, pending notifications stay
        // unprocessed. The work moves to the main queue, and the learner is checked there, since a
        // logout may have happened while the check was under way.
        root->checkForUpdateWithCompletionBlock([](bool stop, bool, bool) {
            platform::DispatchQueue::main()->async([stop] {
                if (!stop && delegateLearnerSignedIn()) NUVRemoteNotificationController::sharedController().processPendingNotifications();
            });
        });
    }
    auto& session = NUVAppSession::sharedSession();
    // pauseTrainingMode cleared the stamps on the way into the background, so the count starts
    // again from now.
    if (session.isTrainingMode() && delegateLearnerSignedIn()) {
        session.setTrainingStartTimestamp(NUVDateAdditions::currentGMTInMilliseconds());
        resetIdleTimer();
    }
}

void NUVAppDelegate::willTerminate() {
    if (!delegateLearnerSignedIn()) return;
    platform::NotificationCenter::defaultCenter().post(WillLogoutNotification);
    NUVAchievementReceiver::sharedReceiver().stop();
    saveMainContext();
    if (NUVAppSession::sharedSession().isTrainingMode()) pauseTrainingMode();
}

unsigned NUVAppDelegate::supportedInterfaceOrientations(const platform::Window&) const {
    // The window allows every orientation; the narrowing for phones is left to
    // supportedInterfaceOrientations of the root controller.
    return platform::InterfaceOrientationMask::All;
}

// URLs and activities -----------------------------------------------------------------------------

bool NUVAppDelegate::openURLInApp(const std::string& url, const platform::Value&) {
    // A public link also withdraws a delete offer that was found due at launch.
    if (isPublicLinkScheme(url)) shouldShowDeleteEnterpriseAppView = false;
    auto self = std::static_pointer_cast<platform::Application>(shared_from_this());
    return NUVDeepLinkRouter::routeURL(platform::URL::parse(url), self, std::nullopt, std::nullopt, false);
}

// Picks the link by activity type. A search result carries it as its identifier, the two in-app
// types carry it under "id", and a web page has its address rewritten. An unknown type or a
// missing entry gives none.
std::optional<std::string> NUVAppDelegate::linkForUserActivity(const platform::UserActivity& activity) {
    const auto& type = activity.activityType();
    if (type == platform::UserActivity::SearchableItemActionType) {
        const auto* identifier = activity.userInfo.find(platform::UserActivity::SearchableItemIdentifierKey);
        return identifier ? identifier->textValue() : std::nullopt;
    }
    if (type == AssetActivityType || type == CommunicationActivityType) {
        const auto* link = activity.userInfo.find("id");
        return link ? link->textValue() : std::nullopt;
    }
    if (type == platform::UserActivity::BrowsingWebType) {
        if (!activity.webpageURL) return std::nullopt;
        const std::string& page = *activity.webpageURL;
        std::string separator = "/home/";
        if (page.find("app/#/") != std::string::npos || page.find("app/registration/#/") != std::string::npos)
            separator = "/#/";
        return "zova://" + lastPieceAfter(page, separator);
    }
    return std::nullopt;
}

bool NUVAppDelegate::continueUserActivity(const platform::UserActivity& activity, RestorationHandler) {
    auto link = linkForUserActivity(activity);
    // False means that the activity holds no link. Once there is one the answer is true, whatever
    // the router makes of it; an activity that arrives before step 11 of the launch is routed as a
    // cold launch.
    if (!link) return false;
    auto self = std::static_pointer_cast<platform::Application>(shared_from_this());
    (void)NUVDeepLinkRouter::routeURL(platform::URL::parse(*link), self, std::nullopt, std::nullopt, !finishedLaunching_);
    return true;
}

// Push --------------------------------------------------------------------------------------------

void NUVAppDelegate::didRegisterForRemoteNotifications(const platform::Data& deviceToken) {
    auto token = NUVStringAdditions::pushDeviceTokenString(deviceToken);
    platform::Log::info(LogCategory, "pushtoken string " + token);
    NUVRemoteNotificationController::sharedController().registerForRemoteNotification(token, true);
}

void NUVAppDelegate::didFailToRegisterForRemoteNotifications(const platform::Error& error) {
    platform::Log::error(LogCategory, "didFailToRegisterForRemoteNotificationsWithError: " + error.localizedDescription());
}

void NUVAppDelegate::willPresentNotification(const platform::UserNotification&,
                                             std::function<void(platform::NotificationOptions)> completion) {
    // Asks for alert and sound even though the application is in front, so the notification is
    // still shown.
    completion(platform::NotificationOptions::alert() | platform::NotificationOptions::sound());
}

void NUVAppDelegate::didReceiveNotificationResponse(const platform::NotificationResponse& response,
                                                    std::function<void()> completion) {
    const auto& payload = response.notification.request.content.userInfo;
    if (!payload.empty()) {
        platform::Log::info(LogCategory, "push notification payload from didReceiveNotificationResponse " +
                                             describedPayload(platform::Value(payload)));
        // Only the default action leads to processing; for other actions the payload is just
        // logged. The queued block takes its own copy of the payload, because response is only a
        // reference.
        if (response.actionIdentifier == platform::NotificationResponse::DefaultActionIdentifier) {
            platform::DispatchQueue::main()->async(
                [payload] { NUVRemoteNotificationController::sharedController().processNotification(payload); });
        }
    }
    // Called on every path, with or without a payload, and without waiting for the queued
    // processing.
    completion();
}

void NUVAppDelegate::handleEventsForBackgroundURLSession(const std::string&, std::function<void()> completion) {
    platform::Log::info(LogCategory, "handleEventsForBackgroundURLSession");
    // The completion is not called here but moved into the upload manager, whichever session the
    // events belong to.
    if (auto uploads = UploadManager::shared()) uploads->setBackgroundCompletionHandler(std::move(completion));
}

// Training mode -----------------------------------------------------------------------------------

void NUVAppDelegate::sendEvent(const platform::Event& event) {
    // The event is delivered first. A touch that switches training mode on or off has then already
    // been handled when the mode is read below.
    platform::Application::sendEvent(event);
    // This check must come before begin() is dereferenced.
    if (event.allTouches.empty()) return;
    auto phase = (*event.allTouches.begin())->phase();
    // Moves are ignored, so a long drag touches the timer only at its start and at its end.
    if (phase != platform::TouchPhase::Began && phase != platform::TouchPhase::Ended) return;
    auto& session = NUVAppSession::sharedSession();
    if (session.isTrainingMode()) {
        // The timer is pushed back on each counted touch, but the start stamp is set only when it
        // is missing or 0. That is the state pauseTrainingMode leaves after an idle timeout, so
        // the first touch afterwards opens a new period.
        resetIdleTimer();
        if (session.trainingStartTimestamp().value_or(0) == 0)
            session.setTrainingStartTimestamp(NUVDateAdditions::currentGMTInMilliseconds());
    } else {
        // Clears a timer left over from a training mode that has since been switched off.
        cancelIdleTimer();
    }
}

void NUVAppDelegate::cancelIdleTimer() {
    // Invalidated before the pointer is dropped, because releasing this reference alone need not
    // stop a timer that is held elsewhere.
    if (trainingModeIdleTimer_) trainingModeIdleTimer_->invalidate();
    trainingModeIdleTimer_.reset();
}

void NUVAppDelegate::resetIdleTimer() {
    if (!NUVAppSession::sharedSession().isTrainingMode()) {
        cancelIdleTimer();
        return;
    }
    // The configured value replaces the default of 300 seconds. One that is not an integer becomes
    // 0, and anything below 1 returns without arming a timer and leaves a running one as it is.
    double interval = DefaultTrainingIdleInterval;
    if (auto value = NUVConfiguration::sharedConfiguration().valueForKey(TrainingIdleIntervalKey))
        interval = static_cast<double>(value->integerValue().value_or(0));
    if (interval < 1) return;
    if (trainingModeIdleTimer_ && trainingModeIdleTimer_->isValid()) {
        // This spares rebuilding the timer on quick successive touches. With an interval of 300, a
        // timer set 0.4 seconds ago has 299.6 left, at least 299, and stays; one set 5 seconds ago
        // has 295 left and is replaced.
        double remaining = std::abs(trainingModeIdleTimer_->fireDate().timeIntervalSince(platform::Clock::shared().now()));
        // Moved less than a second ago: left as it is.
        if (remaining >= interval - 1) return;
        trainingModeIdleTimer_->invalidate();
    }
    std::weak_ptr<NUVAppDelegate> weak = std::static_pointer_cast<NUVAppDelegate>(shared_from_this());
    // Fires once and does not repeat; the next counted touch arms a new timer.
    trainingModeIdleTimer_ = platform::Timer::scheduledTimerWithTimeInterval(interval, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->idleTimerExceeded();
    });
}

void NUVAppDelegate::idleTimerExceeded() {
    // The timer has fired and is spent, so it is dropped before anything else. The mode is checked
    // again because it may have changed since the timer was armed.
    trainingModeIdleTimer_.reset();
    if (!NUVAppSession::sharedSession().isTrainingMode()) return;
    // The installed delegate is preferred because the mutex belongs to the object: callers share a
    // lock only when they pause through the same delegate.
    if (auto shared = sharedDelegate())
        shared->pauseTrainingMode();
    else
        pauseTrainingMode();
}

void NUVAppDelegate::pauseTrainingMode() {
    // Held from reading the start stamp to clearing it. Of two threads pausing at once, the second
    // finds no stamp and adds nothing, so a period is not counted twice.
    std::lock_guard lock(trainingMutex_);
    auto& session = NUVAppSession::sharedSession();
    const std::int64_t now = NUVDateAdditions::currentGMTInMilliseconds();
    const std::int64_t start = session.trainingStartTimestamp().value_or(0);
    auto learnerID = session.learnerID();
    // A period counts only with a real start, a clock that has moved forward and a known learner.
    // If the clock was set back behind the start, nothing is added.
    if (start >= 1 && now > start && learnerID) {
        session.setTrainingStopTimestamp(now);
        // The key is the bare learner ID.
        const std::string key = std::to_string(*learnerID);
        auto& defaults = platform::UserDefaults::standard();
        // Times are in milliseconds. With 60000 stored, a start of 1000000 and a stop of 1090000,
        // the new total is 150000.
        const std::int64_t total = defaults.integer(key) + (now - start);
        if (!defaults.set(key, platform::Value(total)) || !defaults.synchronize())
            platform::Log::error(LogCategory, "the training time could not be stored");
    }
    // Cleared on every path, even when nothing was added. A missing start is what tells sendEvent
    // to begin a new period and keeps a second pause from adding anything.
    session.setTrainingStartTimestamp(std::nullopt);
    session.setTrainingStopTimestamp(std::nullopt);
}

}  // namespace zova
