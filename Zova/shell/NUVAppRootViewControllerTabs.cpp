/*
 * Arranges the root controller's main screens either as a tab bar of three stacks or inside one
 * split controller, and keeps the profile item's title and badge in step with the session's modes.
 * A tab's screen and its navigation controller are held in members: initTabs makes the missing
 * ones and wraps existing stacks in new controllers, and configureNavigationForCurrentTraits calls
 * it before handing the stacks to a layout. Trait changes, finished size transitions and training
 * mode switches lead to that arrangement once a Discover screen exists. Mode and title changes are
 * queued on the main queue.
 */
#include "Zova/shell/NUVAppRootViewController.hpp"

#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"

namespace zova {

namespace {

using TabsScreen = std::shared_ptr<platform::ViewController>;
using TabsNavigation = std::shared_ptr<VestraNavigationController>;

constexpr const char* TabsForYouImage = "tab_bar_for_you";
constexpr const char* TabsDiscoverImage = "tab_bar_discover";
constexpr const char* TabsSearchImage = "tab_bar_search";
// Four titles for the one profile item: the plain one and the three that replace it while a mode
// is on.
constexpr const char* TabsProfileTitleKey = "NUV.PROFILE.TAB.TITLE";
constexpr const char* TabsTrainingTitleKey = "NUV.PROFILE.TAB.TRAINING.MODE.TITLE";
constexpr const char* TabsStagingTitleKey = "NUV.PROFILE.TAB.STAGING.MODE.TITLE";
constexpr const char* TabsViewAsTitleKey = "NUV.PROFILE.TAB.VIEWAS.MODE.TITLE";
// Shared by the three modes and the new-version notice, so the badge alone does not tell which of
// them set it.
constexpr const char* TabsModeBadge = "!";
// The tab layout's order.
constexpr std::size_t TabsDiscoverIndex = 0;
// These places must match the order in which configureNavigationForCurrentTraits fills its tabs
// vector, since a selection is carried between the two layouts by them.
constexpr std::size_t TabsForYouIndex = 1;
constexpr std::size_t TabsSearchIndex = 2;

std::string tabsLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The tab's title and image; a missing image leaves the item without one.
void tabsSetItem(platform::ViewController& screen, const char* titleKey, const char* imageName) {
    auto item = screen.tabBarItem();
    item->setTitle(tabsLocalized(titleKey));
    // Drawn in the bar's tint, the selected tab's and the others'.
    auto image = platform::Image::named(imageName);
    item->setImage(image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr);
}

// A tab shows its navigation controller's item: the root screen's own, so that its badge shows.
void tabsShareRootItem(const TabsNavigation& navigation) {
    // An empty stack has no root to share from, so its controller keeps the item it came with.
    if (!navigation->viewControllers().empty()) navigation->setTabBarItem(navigation->viewControllers().front()->tabBarItem());
}

// Used when a screen is first made. For You, Discover and Search ask for large titles; the other
// stacks leave the bar's setting alone.
TabsNavigation tabsNavigationAround(const TabsScreen& screen, bool largeTitles) {
    auto navigation = VestraNavigationController::withRoot(screen);
    if (largeTitles) navigation->navigationBar()->setPrefersLargeTitles(true);
    tabsShareRootItem(navigation);
    return navigation;
}

// A new navigation controller holding the old one's whole stack.
TabsNavigation tabsRebuiltAround(const TabsNavigation& old) {
    // With [root, detail] in the old controller the new one starts at the same detail and takes
    // root's tab item. A null old controller gives an empty stack, not a failure.
    auto navigation = VestraNavigationController::withViewControllers(old ? old->viewControllers() : std::vector<TabsScreen>{});
    tabsShareRootItem(navigation);
    return navigation;
}

// The storyboard may give nothing or a screen of another class; the cast is null in both cases and
// a plain SearchViewController takes its place, so later casts to that class succeed.
TabsScreen tabsMakeSearchScreen() {
    auto screen = NUVStoryboardAdditions::instantiateMainSearchVC();
    if (!std::dynamic_pointer_cast<SearchViewController>(screen)) screen = std::make_shared<SearchViewController>();
    tabsSetItem(*screen, SearchViewController::TitleKey, TabsSearchImage);
    return screen;
}

// Serves the first achievements screen as well as the refill after its stack has moved to For You.
TabsScreen tabsMakeAchievementsScreen() {
    return std::make_shared<AchievementBadgesListVC>(std::make_shared<platform::FlowLayout>());
}

// True for null too, so a caller that wants to refill the controller must test the pointer as
// well.
bool tabsIsEmpty(const TabsNavigation& navigation) { return !navigation || navigation->viewControllers().empty(); }

// Title and badge are written together, so leaving a mode with no badge also replaces the "!" that
// entering it had set.
void tabsSetProfileItem(const TabsScreen& profile, const char* titleKey, std::optional<std::string> badge) {
    if (!profile) return;
    auto item = profile->tabBarItem();
    item->setTitle(tabsLocalized(titleKey));
    item->setBadgeValue(std::move(badge));
}

}  // namespace

// The screen member, not the navigation controller, decides between making and rebuilding.
// Repeated calls therefore keep the screens and what is pushed on them while the navigation
// controllers become new objects; pointers to the old ones must not be kept across a call.
void NUVAppRootViewController::initTabs() {
    if (forYouViewController_) {
        forYouNavigationController_ = tabsRebuiltAround(forYouNavigationController_);
    } else {
        forYouViewController_ = std::make_shared<ForYouViewController>();
        tabsSetItem(*forYouViewController_, ForYouViewController::TitleKey, TabsForYouImage);
        forYouNavigationController_ = tabsNavigationAround(forYouViewController_, true);
    }
    if (discoverViewController_) {
        discoverNavigationController_ = tabsRebuiltAround(discoverNavigationController_);
    } else {
        discoverViewController_ = std::make_shared<DiscoverViewController>();
        tabsSetItem(*discoverViewController_, DiscoverViewController::TitleKey, TabsDiscoverImage);
        discoverNavigationController_ = tabsNavigationAround(discoverViewController_, true);
    }
    if (searchViewController_) {
        searchNavigationController_ = tabsRebuiltAround(searchNavigationController_);
    } else {
        searchViewController_ = tabsMakeSearchScreen();
        searchNavigationController_ = tabsNavigationAround(searchViewController_, true);
    }
    if (savedContentsViewController_) {
        savedContentsNavigationController_ = tabsRebuiltAround(savedContentsNavigationController_);
    } else {
        savedContentsViewController_ = std::make_shared<SavedContentsViewController>();
        savedContentsNavigationController_ = tabsNavigationAround(savedContentsViewController_, false);
    }
    if (achievementsViewController_) {
        achievementsNavigationController_ = tabsRebuiltAround(achievementsNavigationController_);
    } else {
        achievementsViewController_ = tabsMakeAchievementsScreen();
        achievementsNavigationController_ = tabsNavigationAround(achievementsViewController_, false);
    }
    if (profileViewController_) {
        // The storyboard may give no profile screen. Then no navigation controller is made for it
        // either, which is why users of that member test for null, and the next call tries again.
        profileNavigationController_ = tabsRebuiltAround(profileNavigationController_);
    } else if ((profileViewController_ = NUVStoryboardAdditions::instantiateProfileVC())) {
        profileNavigationController_ = tabsNavigationAround(profileViewController_, false);
    }
    // Unlike the navigation controllers, the split controller is made once and kept. A storyboard
    // result of another class casts to null and is asked for again next time.
    if (!tavixSplitViewController_) {
        tavixSplitViewController_ =
            std::dynamic_pointer_cast<RootSplitViewControllerTavix>(NUVStoryboardAdditions::instantiateTavixRootVC());
        if (tavixSplitViewController_) tavixSplitViewController_->setNavigationDataSource(self());
    }
}

// Detaches the old navigation controllers, rebuilds them through initTabs and installs either the
// split controller or the three tabs, carrying the selection over. During a sync the stacks are
// still rebuilt, but the root's own controllers are not replaced; arrangedWhileSyncing_ records
// that, so a later trait change with the same size classes is not skipped.
void NUVAppRootViewController::configureNavigationForCurrentTraits() {
    auto root = view();
    // Outside a window the view has no traits of its own to go by, so the current ones stand in.
    auto traits = root->isInWindow() ? root->traitCollection() : platform::TraitCollection::current();
    // traitCollectionDidChange compares against this pair to leave out an arrangement that would
    // change nothing.
    arrangedSizeClasses_ = std::pair(traits.horizontalSizeClass, traits.verticalSizeClass);
    bool regularWidth = traits.horizontalSizeClass == platform::SizeClass::Regular;
    // Regular width alone is not enough: on a device that is not Tavix it gives the tab layout
    // with its bar hidden.
    bool tabletLayout = regularWidth && NUVDeviceAdditions::isTavix();
    // Compact width with regular height shows the bar; compact in both directions hides it.
    tabBar()->setHidden(regularWidth || traits.verticalSizeClass == platform::SizeClass::Compact);
    // Read before anything is rebuilt or selected, because the select calls further down change
    // what the split controller shows.
    TabsScreen current = tavixSplitViewController_ ? tavixSplitViewController_->presentedSupplementaryViewController() : nullptr;

    // The old controllers let go of their parent and their place on screen before initTabs gives
    // their stacks to new ones. On the first run the members are null and are passed over.
    for (const auto& navigation : {forYouNavigationController_, discoverNavigationController_, searchNavigationController_,
                                   savedContentsNavigationController_, achievementsNavigationController_,
                                   profileNavigationController_}) {
        if (!navigation) continue;
        navigation->willMoveToParent(nullptr);
        // Asks only for a view already loaded, so that none is loaded just to be removed.
        if (auto shown = navigation->viewIfLoaded()) shown->removeFromSuperview();
    }
    initTabs();

    auto split = tavixSplitViewController_;
    // Read once, so that the decisions below agree even if the sync ends meanwhile.
    bool syncing = NUVAppSession::sharedSession().isSyncing();
    arrangedWhileSyncing_ = syncing;
    // Fills a root that has no controllers yet, in both layouts. In the tab layout the three
    // stacks replace the split controller later in this call.
    if (!syncing && viewControllers().empty() && split) setViewControllers({split});

    // The split layout needs content in stacks that may have been emptied: the tab layout moves
    // the achievements screens to For You and leaves their controller bare. A null controller is
    // left null.
    if (tabletLayout) {
        if (tabsIsEmpty(savedContentsNavigationController_) && savedContentsNavigationController_) {
            savedContentsViewController_ = std::make_shared<SavedContentsViewController>();
            savedContentsNavigationController_->setViewControllers({savedContentsViewController_}, false);
        }
        if (tabsIsEmpty(achievementsNavigationController_) && achievementsNavigationController_) {
            achievementsViewController_ = tabsMakeAchievementsScreen();
            achievementsNavigationController_->setViewControllers({achievementsViewController_}, false);
        }
        if (tabsIsEmpty(searchNavigationController_) && searchNavigationController_) {
            searchViewController_ = tabsMakeSearchScreen();
            searchNavigationController_->setViewControllers({searchViewController_}, false);
        }
        if (tabsIsEmpty(profileNavigationController_) && profileNavigationController_) {
            if (auto profile = NUVStoryboardAdditions::instantiateProfileVC()) {
                profileViewController_ = profile;
                profileNavigationController_->setViewControllers({profile}, false);
            }
        }
        if (!split) return;
        // The split controller is already installed, so the screen it was showing decides. Null,
        // as on a first arrangement, or a screen of another kind leads to Discover.
        if (viewControllers().size() == 1 && viewControllers().front() == split) {
            if (std::dynamic_pointer_cast<ForYouViewController>(current)) split->selectForYouTab();
            else if (std::dynamic_pointer_cast<SearchViewController>(current)) split->selectSearchTab();
            else if (std::dynamic_pointer_cast<AchievementBadgesListVC>(current)) split->selectAchievementsTab();
            else split->selectDiscoverTab();
            return;
        }
        // Coming from the tabs, the selected place must be read before the controllers are
        // replaced. Place 2 becomes Search, 1 For You or achievements, and the rest Discover.
        std::size_t index = selectedIndex();
        if (!syncing) setViewControllers({split});
        if (index == TabsSearchIndex) {
            split->selectSearchTab();
        } else if (index == TabsForYouIndex) {
            auto forYou = forYouNavigationController_;
            // An achievements list on top of For You has a tab of its own in the split layout, so
            // it is popped there and that tab is selected instead.
            if (forYou && std::dynamic_pointer_cast<AchievementBadgesListVC>(forYou->topViewController())) {
                (void)forYou->popViewController(false);
                split->selectAchievementsTab();
            } else {
                split->selectForYouTab();
            }
        } else {
            split->selectDiscoverTab();
        }
        return;
    }

    // An empty controller takes over the detail side, so the split controller no longer shows a
    // detail there while the tabs are in use.
    if (split) split->showDetailViewController(std::make_shared<platform::ViewController>(), this);
    platform::NavigationBarAppearance clearEdge;
    clearEdge.backgroundColor = platform::Color::clear();
    clearEdge.shadowColor = platform::Color::clear();
    std::vector<TabsScreen> tabs;
    // The push order gives the places 0, 1 and 2 named at the top. There is no null test here
    // because initTabs always leaves these three set.
    for (const auto& navigation : {discoverNavigationController_, forYouNavigationController_, searchNavigationController_}) {
        navigation->navigationBar()->setScrollEdgeAppearance(clearEdge);
        tabs.push_back(navigation);
    }
    if (!syncing) {
        // The rebuilt controllers are new objects: the selection stays at its place.
        std::size_t previous = selectedIndex();
        setViewControllers(tabs);
        // Place 2 among the old tabs stays 2 among the new ones; a place beyond the new tabs is
        // dropped.
        if (previous < tabs.size()) setSelectedIndex(previous);
    }
    // A selection other than Discover was carried over above and stands. At Discover, the screen
    // last shown by the split controller decides, and null leaves Discover selected.
    if (selectedIndex() != TabsDiscoverIndex) return;
    std::size_t index = TabsDiscoverIndex;
    if (std::dynamic_pointer_cast<ForYouViewController>(current)) {
        index = TabsForYouIndex;
    } else if (std::dynamic_pointer_cast<SearchViewController>(current)) {
        index = TabsSearchIndex;
    } else if (std::dynamic_pointer_cast<AchievementBadgesListVC>(current)) {
        index = TabsForYouIndex;
        // The achievements stack moves on top of For You's; its own controller is left empty.
        auto stack = forYouNavigationController_->viewControllers();
        const auto& achievements = achievementsNavigationController_->viewControllers();
        // For You with [F] and achievements with [A, D] give [F, A, D], so going back from the
        // list ends at For You. The screens are copied here, before the controller that holds them
        // is replaced on the next line.
        stack.insert(stack.end(), achievements.begin(), achievements.end());
        achievementsNavigationController_ = VestraNavigationController::withViewControllers({});
        forYouNavigationController_->setViewControllers(stack, false);
    }
    // While syncing the tabs were not installed, so the root may hold fewer controllers than the
    // index assumes.
    if (index < viewControllers().size()) setSelectedIndex(index);
}

void NUVAppRootViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::TabBarController::traitCollectionDidChange(previous);
    const auto& now = view()->traitCollection();
    if (previous.horizontalSizeClass == now.horizontalSizeClass && previous.verticalSizeClass == now.verticalSizeClass) return;
    // Covered by a full-screen presentation the root leaves the window and has no traits; back in
    // it with the ones the tabs were arranged for, nothing changed. Rebuilding the stacks then
    // would move a push that is under way into a stack nobody shows.
    if (!view()->isInWindow()) return;
    // After an arrangement made during a sync, equal size classes do not count as done, since the
    // root's controllers were not replaced then.
    if (!arrangedWhileSyncing_ && arrangedSizeClasses_ == std::pair(now.horizontalSizeClass, now.verticalSizeClass)) return;
    auto& session = NUVAppSession::sharedSession();
    // Without a learner there is no main screen to arrange, and during a sync the change is left
    // for a later call.
    if (!session.learnerID() || session.isSyncing()) return;
    // Only a main screen that exists is arranged again: the first traits of the window, or a
    // change under the sign-in screen or a failed sync's alert, must not build the tabs.
    if (!discoverViewController_) return;
    configureNavigationForCurrentTraits();
}

void NUVAppRootViewController::viewWillTransitionToSize(platform::Size size,
                                                        const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::TabBarController::viewWillTransitionToSize(size, coordinator);
    if (!coordinator) return;
    // The transition may outlast the root controller, so its completion holds no owning reference.
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // Nothing is animated alongside; the work waits for the completion, when the transition is
    // over. Unlike traitCollectionDidChange it does not compare size classes, so a transition
    // within the same classes arranges again too.
    coordinator->animateAlongsideTransition([](const platform::TransitionCoordinator&) {},
                                            [weak](const platform::TransitionCoordinator&) {
                                                auto root = weak.lock();
                                                auto& session = NUVAppSession::sharedSession();
                                                // Tested in the completion and not at the start,
                                                // because the learner or the sync state can change
                                                // while the transition runs.
                                                if (!root || !session.learnerID() || session.isSyncing()) return;
                                                if (!root->discoverViewController_) return;
                                                root->configureNavigationForCurrentTraits();
                                            });
}

void NUVAppRootViewController::changeTrainingMode(bool on) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    // The queue moves the change to the main thread and lets it run after work already queued
    // there. A controller gone by then ends it quietly.
    platform::DispatchQueue::main()->async([weak, on] {
        auto root = weak.lock();
        if (!root) return;
        // Only a main screen that exists is arranged again: a switch before it (at launch, or in
        // the logout's clean-up) must not build the tabs.
        if (root->discoverViewController_) root->configureNavigationForCurrentTraits();
        // Comes after the arrangement, so the new title and badge are set once the stacks are
        // rebuilt. The block owns root while it exists.
        platform::View::animate(0, 0, platform::AnimationOptions::TransitionCrossDissolve, [root, on] {
            tabsSetProfileItem(root->profileVC, on ? TabsTrainingTitleKey : TabsProfileTitleKey,
                           on ? std::optional<std::string>(TabsModeBadge) : std::nullopt);
        });
    });
}

// Changes only the profile item, without the new arrangement that training mode brings. The modes
// write to the same item, so the last queued change is the one seen.
void NUVAppRootViewController::changeStagingMode(bool on) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, on] {
        if (auto root = weak.lock())
            tabsSetProfileItem(root->profileVC, on ? TabsStagingTitleKey : TabsProfileTitleKey,
                           on ? std::optional<std::string>(TabsModeBadge) : std::nullopt);
    });
}

// Works as changeStagingMode does, with its own title; switching off goes back to the plain
// profile title and no badge.
void NUVAppRootViewController::changeViewAsMode(bool on) {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak, on] {
        if (auto root = weak.lock())
            tabsSetProfileItem(root->profileVC, on ? TabsViewAsTitleKey : TabsProfileTitleKey,
                           on ? std::optional<std::string>(TabsModeBadge) : std::nullopt);
    });
}

// Sets the plain title first, then lets one active mode replace it. Modes do not add up: training
// goes before staging, and staging before view-as.
void NUVAppRootViewController::updateTabBarItemTitles() {
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak] {
        auto root = weak.lock();
        if (!root) return;
        if (root->profileVC) root->profileVC->tabBarItem()->setTitle(tabsLocalized(TabsProfileTitleKey));
        auto& session = NUVAppSession::sharedSession();
        // These calls queue their own blocks, so the mode's title arrives after this block has
        // ended and overrides the plain one.
        if (session.isTrainingMode()) root->changeTrainingMode(true);
        else if (session.isStagingOn()) root->changeStagingMode(true);
        else if (session.isViewAsMode()) root->changeViewAsMode(true);
        if (NUVConfiguration::newSoftwareVersionString()) {
            // Queued behind the mode's block, so the new-version badge is written last. The
            // controller is looked up again, as it may be gone by then.
            platform::DispatchQueue::main()->async([weak] {
                auto root = weak.lock();
                if (root && root->profileVC) root->profileVC->tabBarItem()->setBadgeValue(std::string(TabsModeBadge));
            });
        }
    });
}

void NUVAppRootViewController::configurationChanged(const platform::Notification&) {
    // Without a new version the notification changes nothing, so titles and badges are left as
    // they are.
    if (!NUVConfiguration::newSoftwareVersionString()) return;
    std::weak_ptr<NUVAppRootViewController> weak = self();
    platform::DispatchQueue::main()->async([weak] {
        if (auto root = weak.lock()) root->updateTabBarItemTitles();
    });
}

// Compares pointers with the root's direct controllers; a screen that sits inside one of them does
// not count as found.
std::int64_t NUVAppRootViewController::indexForTabType(std::int64_t tabType) const {
    TabsScreen screen;
    // Another type, or a type whose member is null, leaves screen null and gives TabNotFound
    // before the search, so null is never matched.
    if (tabType == TabTypeProfile) screen = profileVC;
    else if (tabType == TabTypeProgram) screen = programVC;
    else if (tabType == TabTypeEvents) screen = eventsVC;
    if (!screen) return TabNotFound;
    const auto& tabs = viewControllers();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i] == screen) return std::int64_t(i);
    return TabNotFound;
}

}  // namespace zova
