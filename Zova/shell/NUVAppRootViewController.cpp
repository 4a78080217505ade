/*
 * Holds the tabs of the application as the window's root controller and keeps badges, banners and
 * rotation in step with the rest of the program. create() is the way to make it: it needs a
 * shared_ptr owner before the observers can be registered, and it sees to destruction on the main
 * thread. Notifications then drive it: the registered handlers lock a weak reference and call a
 * method, and the badge methods move to the main thread before they touch the screens. viewDidLoad
 * later loads the banners, adds the loading view and starts the alert-count observer.
 */
#include "Zova/shell/NUVAppRootViewController.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Platform/net/HTTPSessionManager.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVAutorotateOverriding.hpp"
#include "Zova/kit/ScrollViewHelpers.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/localization/NUVCommonLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"

namespace zova {

namespace {

// Posted by the mode switches and the store-location handler; their owners declare no constant
// the shell can read.
constexpr const char* RootClassName = "NUVAppRootViewController";
constexpr const char* RootLanguageChangeNotification = "LanguageChangeNotification";
// Observers are matched by the exact text of the name, so the spelling has to stay the same as the
// poster's; changing it here alone would silence the handler.
constexpr const char* RootClearCacheNotification = "ClearCacheNotificaiton";
constexpr const char* RootStageModeSwitchedNotification = "StageModeSwitchedNotification";
// A lookup key for the localizer, not text to show; its spelling has to match the entry it looks
// up.
constexpr const char* RootDownloadingTextKey = "NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE";
constexpr const char* RootPhoneBannerLayout = "NUVNotificationBanner";
constexpr const char* RootTabletBannerLayout = "NUVNotificationBannerTavix";
constexpr const char* RootAchievementBannerLayout = "NotificationBanner";
constexpr const char* RootQSPBannerLayout = "NUVCourseQSPAvailableView";

// The first object of a layout file as a view; none when the file is missing or starts otherwise.
std::shared_ptr<platform::View> rootFirstViewOfLayout(const std::string& name, const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(name)) return nullptr;
    auto objects = platform::LayoutResource::load(name, owner);
    if (objects.empty()) return nullptr;
    // The cast turns a first object that is not a view into null, so callers see one kind of
    // failure for a missing, empty or unsuitable file.
    return std::dynamic_pointer_cast<platform::View>(objects.front());
}

// The count has 64 bits and the badge takes an int. A plain conversion could wrap to an unrelated
// number, so with a 32-bit int a count of 3000000000 is held at 2147483647.
int rootIconBadgeNumber(std::int64_t count) {
    return int(std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The list of a tab's root screen, for the scroll to the top.
std::shared_ptr<platform::GridView> rootListOf(const std::shared_ptr<platform::ViewController>& screen) {
    // Only these three screens are known to have a list. For any other screen the answer is null,
    // and tapping its tab again scrolls nothing.
    if (auto discover = std::dynamic_pointer_cast<DiscoverViewController>(screen)) return discover->collectionView();
    if (auto forYou = std::dynamic_pointer_cast<ForYouViewController>(screen)) return forYou->collectionView();
    if (auto search = std::dynamic_pointer_cast<SearchViewController>(screen)) return search->collectionView();
    return nullptr;
}

}  // namespace

// Kept for the process; only the events-fetched one goes, after its first delivery.
struct NUVAppRootViewController::Observers {
    // The observations share the controller's lifetime, since they live in this struct and the
    // controller owns it.
    std::vector<platform::NotificationCenter::Observation> registered;
    // Kept out of the vector so that it can be ended alone, without disturbing the others.
    platform::NotificationCenter::Observation eventsFetched;
    // Filled in viewDidLoad, not in registerObservers, so it stays empty until the view is loaded.
    platform::NotificationCenter::Observation alertCount;
};

NUVAppRootViewController::NUVAppRootViewController() : observers_(std::make_unique<Observers>()) {
    auto& registry = platform::ClassRegistry::shared();
    // The registry is shared by the whole process, while the constructor runs once per controller,
    // so the name is registered only if it is not there yet.
    if (!registry.contains(RootClassName)) registry.registerClass(RootClassName, "TabScreen");
}

// Defaulted here and not in the class, because the unique_ptr to Observers can be destroyed only
// where that struct is complete.
NUVAppRootViewController::~NUVAppRootViewController() = default;

std::shared_ptr<NUVAppRootViewController> NUVAppRootViewController::create() {
    // Work on other threads may hold the last reference when the app drops it (a request's
    // completion, a notification posted there): the controller and its views still go on the
    // main thread.
    std::shared_ptr<NUVAppRootViewController> root(new NUVAppRootViewController(), [](NUVAppRootViewController* gone) {
        // By the time this runs no strong reference is left, so the weak references in handlers
        // and queued blocks already lock to null and cannot revive the object while its deletion
        // waits in the main queue.
        if (platform::isMainThread())
            delete gone;
        else
            platform::DispatchQueue::main()->async([gone] { delete gone; });
    });
    // Cannot move into the constructor: it uses shared_from_this, which works only once the
    // shared_ptr exists.
    root->registerObservers();
    AppRootActions::install(root);
    return root;
}

std::shared_ptr<NUVAppRootViewController> NUVAppRootViewController::self() {
    // Valid only while a shared_ptr owns the controller, so neither the constructor nor the
    // destructor may call it.
    return std::static_pointer_cast<NUVAppRootViewController>(shared_from_this());
}

void NUVAppRootViewController::registerObservers() {
    // The notification center keeps the blocks and this controller keeps the observations. A
    // strong capture would close that circle, and the controller would never be released.
    std::weak_ptr<NUVAppRootViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    using Handler = void (*)(NUVAppRootViewController&, const platform::Notification&);
    // Handlers are plain function pointers, so the lambdas below must not capture anything; what
    // they need comes in as arguments. The locked reference keeps the controller alive until the
    // handler returns, and it may turn out to be the last one, which is the case the deleter in
    // create() provides for.
    auto observe = [&](const char* name, Handler handler) {
        return center.observe(name, nullptr, nullptr, [weak, handler](const platform::Notification& notification) {
            if (auto root = weak.lock()) handler(*root, notification);
        });
    };
    auto& list = observers_->registered;
    list.push_back(observe(RootLanguageChangeNotification, [](auto& root, const auto& n) { root.didLanguageChange(n); }));
    list.push_back(observe(RootClearCacheNotification, [](auto& root, const auto& n) { root.clearCacheAndSync(n); }));
    list.push_back(observe(RootStageModeSwitchedNotification, [](auto& root, const auto& n) { root.didStagingChange(n); }));
    list.push_back(observe(StoreLocationUpdateHandler::StoreUpdateCompletedNotification, [](auto& root, const auto&) { root.presentRefreshAlert(); }));
    list.push_back(observe(NUVViewAsLearnerNetworkService::ModeSwitchedNotification, [](auto& root, const auto& n) { root.didViewAsChange(n); }));
    list.push_back(observe(platform::HTTPSessionManager::TaskDidCompleteNotification,
                           [](auto& root, const auto& n) { root.monitorNetworkTaskCompletions(n); }));
    list.push_back(observe(platform::Application::WillEnterForegroundNotification,
                           [](auto& root, const auto&) { root.applicationWillEnterForeground(); }));
    list.push_back(observe(platform::Application::DidEnterBackgroundNotification,
                           [](auto& root, const auto&) { root.applicationDidEnterBackground(); }));
    list.push_back(observe(platform::Application::DidBecomeActiveNotification,
                           [](auto& root, const auto&) { root.applicationDidBecomeActive(); }));
    list.push_back(observe(NUVTrainingEventsPersistentService::UnreadCountChangedNotification,
                           [](auto& root, const auto& n) { root.updateEventsUnreadCount(n); }));
    // Stored in its own member because eventsFetchedFromServer resets it.
    observers_->eventsFetched = observe(NUVTrainingEventsNetworksService::EventsFetchedNotification,
                                        [](auto& root, const auto& n) { root.eventsFetchedFromServer(n); });
    list.push_back(observe(platform::Application::UserDidTakeScreenshotNotification,
                           [](auto& root, const auto&) { root.screenshotDetected(); }));
    list.push_back(observe(NUVConfigPersistentService::ConfigurationChangedNotification,
                           [](auto& root, const auto& n) { root.configurationChanged(n); }));
}

void NUVAppRootViewController::viewDidLoad() {
    platform::TabBarController::viewDidLoad();
    auto owner = self();
    // The banner layout depends on the device, one for phones and one for tablets. Any of the
    // three views may be null when its layout cannot be loaded, so their users have to check, as
    // shouldAutorotate does.
    notificationBanner = rootFirstViewOfLayout(NUVDeviceAdditions::isPalmet() ? RootPhoneBannerLayout : RootTabletBannerLayout, owner);
    notificationBannerView = rootFirstViewOfLayout(RootAchievementBannerLayout, owner);
    qspAvailableView = rootFirstViewOfLayout(RootQSPBannerLayout, owner);

    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    loadingView = std::make_shared<LoadingView>();
    // Must be off, or the constraints derived from the view's frame would conflict with the
    // centering ones below.
    loadingView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the constraints are activated, because they need both views in one hierarchy.
    // Only the center is pinned; the size is left to the loading view.
    root->addSubview(loadingView);
    platform::LayoutConstraint::activate({
        loadingView->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        loadingView->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
    });
    // Built ahead of time with its text but not shown until someone needs it.
    loadingView->setHidden(true);
    loadingView->setText(NUVCommonLocalization::stringByReplacingHTMLEntities(
        NUVLocalization::sharedLocalizer().localizedValueForKey(RootDownloadingTextKey)));

    // The main screen fades it in.
    tabBar()->setAlpha(0);
    // Makes the tab bar controller ask this object, through tabBarControllerShouldSelect, before
    // it changes tabs.
    setDelegate(owner);
    std::weak_ptr<NUVAppRootViewController> weak = owner;
    // Assigned rather than appended, so loading the view a second time replaces the old
    // observation and the count is not handled twice.
    observers_->alertCount = platform::NotificationCenter::defaultCenter().observe(
        AlertsDataSource::AlertCountUpdatedNotification, nullptr, nullptr, [weak](const platform::Notification& notification) {
            if (auto root = weak.lock()) root->alertCountUpdated(notification);
        });
}

// The notification is only a signal, and its content is not read. The count is asked for on the
// main thread, comes back through a completion on a thread not relied on here, and is taken to the
// main thread again for the badges. The controller is held weakly across each step, so it may go
// away in between.
void NUVAppRootViewController::alertCountUpdated(const platform::Notification&) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak] {
        if (!weak.lock()) return;
        auto alerts = AlertsDataSource::shared();
        if (!alerts) return;
        alerts->numberOfAlertsThreadSafeWithCompletion([weak](std::int64_t count) {
            platform::DispatchQueue::main()->async([weak, count] {
                auto root = weak.lock();
                if (!root) return;
                // The screen may not exist yet; the icon badge is then still updated and only the
                // tab badge is left out.
                auto screen = root->forYouViewController_;
                // A count below 1 and admin mode are treated alike: the tab badge is removed.
                if (count >= 1 && !NUVAppSession::sharedSession().isInAdminMode()) {
                    if (screen) screen->tabBarItem()->setBadgeValue(std::to_string(count));
                    platform::ApplicationState::setIconBadgeNumber(rootIconBadgeNumber(count));
                } else {
                    if (screen) screen->tabBarItem()->setBadgeValue(std::nullopt);
                    platform::ApplicationState::setIconBadgeNumber(-1);
                }
            });
        });
    });
}

void NUVAppRootViewController::updateEventsUnreadCount(const platform::Notification& notification) {
    // Without a learner the unread count belongs to nobody and is ignored.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    const auto* info = notification.userInfo.dictionary();
    if (!info) return;
    const auto* value = info->find(NUVTrainingEventsPersistentService::UnreadCountUserInfoKey);
    // A missing entry and an explicit null both leave the badges as they are; only a real number,
    // 0 included, changes them.
    if (!value || value->isNull()) return;
    // Whole numbers are taken as they are. Only when that fails is the value read as a real number
    // and cut toward zero, so 2.9 counts as 2.
    std::optional<std::int64_t> count = value->wholeNumberValue();
    if (!count) {
        auto real = value->realValue();
        // Converting a double outside the 64-bit range is undefined, so it is tested first. The
        // upper comparison must be strict, because the largest 64-bit integer rounds up to 2^63 as
        // a double, and that no longer fits. Writing the test as a negated range also rejects NaN,
        // for which both comparisons are false.
        if (!real || !(*real > double(std::numeric_limits<std::int64_t>::min()) &&
                       *real < double(std::numeric_limits<std::int64_t>::max())))
            return;
        count = std::int64_t(*real);
    }
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // The count travels into the block by value, since the notification may be gone when it runs.
    NUVThreadAdditions::dispatchOnMainThread([weak, n = *count] {
        auto root = weak.lock();
        if (!root) return;
        // Stored even when staging mode hides the tab badge or the events screen does not exist.
        root->eventsBadgeCount = n;
        auto screen = root->eventsVC;
        if (!NUVAppSession::sharedSession().isStagingOn() && n != 0) {
            if (screen) screen->tabBarItem()->setBadgeValue(std::to_string(n));
        } else if (screen) {
            screen->tabBarItem()->setBadgeValue(std::nullopt);
        }
        // Comes last, when eventsBadgeCount already holds the new value.
        root->setApplicationBadgeCount();
    });
}

void NUVAppRootViewController::eventsFetchedFromServer(const platform::Notification&) {
    // The events are fetched for the effect of fetching them; the result is not used here.
    NUVTrainingEventsPersistentService::fetchEvents([](const auto&) {});
    std::weak_ptr<NUVAppRootViewController> weak = self();
    NUVThreadAdditions::dispatchOnMainThread([weak] {
        // The handle is reset on the main thread, whichever thread posted the notification. The
        // observations in the vector stay registered.
        if (auto root = weak.lock()) root->observers_->eventsFetched.reset();
    });
}

// Answers the top screen of the selected tab if that screen has its own rules for rotation. Null
// when the tab is not a navigation controller, when its stack is empty, or when the screen does
// not implement the interface; the pointer form of dynamic_cast covers the last two.
std::shared_ptr<platform::ViewController> NUVAppRootViewController::activeAutorotateOverridingViewController() const {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(selectedViewController());
    if (!navigation) return nullptr;
    auto top = navigation->topViewController();
    return dynamic_cast<NUVAutorotateOverriding*>(top.get()) ? top : nullptr;
}

bool NUVAppRootViewController::shouldAutorotate() const {
    // Tablets always rotate, and the banner is not moved for them here.
    if (!NUVDeviceAdditions::isPalmet()) return true;
    // The bottom banner follows the new bottom edge.
    if (notificationBanner) {
        if (auto superview = notificationBanner->superview()) {
            platform::Rect frame = notificationBanner->frame();
            platform::Rect area = superview->bounds();
            // Keeps the left edge and the height, takes the full width and sits on the bottom
            // edge. In an area 800 wide and 400 high, a banner 60 high goes to y 340 with width
            // 800. On phones this happens each time the question is asked, whatever the answer
            // turns out to be.
            notificationBanner->setFrame({frame.minX(), area.height() - frame.height(), area.width(), frame.height()});
        }
    }
    auto overriding = activeAutorotateOverridingViewController();
    if (!overriding) return true;
    // The reference cast would throw on a mismatch, but the helper returns only screens that
    // implement the interface.
    return dynamic_cast<const NUVAutorotateOverriding&>(*overriding).shouldAutorotate();
}

unsigned NUVAppRootViewController::supportedInterfaceOrientations() const {
    if (!NUVDeviceAdditions::isPalmet()) return platform::InterfaceOrientationMask::All;
    auto overriding = activeAutorotateOverridingViewController();
    if (overriding) {
        const auto& screen = dynamic_cast<const NUVAutorotateOverriding&>(*overriding);
        // A screen's own mask counts only while it also allows rotation. One that refuses falls
        // through to portrait, like a screen without rules.
        if (screen.shouldAutorotate()) return screen.supportedInterfaceOrientations();
    }
    return platform::InterfaceOrientationMask::Portrait;
}

bool NUVAppRootViewController::tabBarControllerShouldSelect(platform::TabBarController& tabs,
                                                             platform::ViewController& controller) {
    auto selected = tabs.selectedViewController();
    // The selection has not changed yet at this point, so a match means that the current tab was
    // tapped again. The answer is true on every path; the scroll is only a side effect.
    if (selected.get() != &controller) return true;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(selected);
    if (!navigation || navigation->viewControllers().empty()) return true;
    // The list comes from the first screen of the stack, not from the one on top.
    if (auto list = rootListOf(navigation->viewControllers().front())) ScrollViewHelpers::scrollToTop(list, navigation);
    return true;
}

std::shared_ptr<platform::ViewController> NUVAppRootViewController::rootViewController() {
    return self();
}

// This getter and those below hand out the stored pointer as it stands, null included, and build
// nothing on demand.
std::shared_ptr<platform::NavigationController> NUVAppRootViewController::discoverNavigationController() const {
    return discoverNavigationController_;
}

std::shared_ptr<platform::NavigationController> NUVAppRootViewController::forYouNavigationController() const {
    return forYouNavigationController_;
}

std::shared_ptr<platform::NavigationController> NUVAppRootViewController::searchNavigationController() const {
    return searchNavigationController_;
}

std::shared_ptr<platform::NavigationController> NUVAppRootViewController::savedContentsNavigationController() const {
    return savedContentsNavigationController_;
}

std::shared_ptr<platform::NavigationController> NUVAppRootViewController::achievementsNavigationController() const {
    return achievementsNavigationController_;
}

std::shared_ptr<platform::NavigationController> NUVAppRootViewController::profileNavigationController() const {
    return profileNavigationController_;
}

}  // namespace zova
