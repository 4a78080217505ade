/*
 * Drives the Discover screen from construction to teardown. Loading installs the gradient as the
 * root view, builds the list, subscribes to notifications and fills the sections. After that a
 * refresh runs the task group, and the fetched notifications lead back to handlers that repopulate
 * the sections. Appearing and disappearing work as a pair: one styles the shared navigation bar
 * and arms a one-shot timer, the other puts a plain bar back and disarms it. The spinner,
 * pullToRefreshInProgress_ and offsetBeforeBackground_ together hold the state of a pull, which
 * can outlast a trip to the background. Notification, timer and completion callbacks hold the
 * screen weakly, so it must be owned by a shared_ptr before its view loads.
 */
#include "Zova/discover/tab/DiscoverViewController.hpp"

#include <string>
#include <utility>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/tab/SubNavigationView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/NavigationHelpers.hpp"
#include "Zova/kit/TabScreenContent.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

std::optional<DiscoverViewController::SectionKind> DiscoverViewController::sectionKindFromRawValue(int rawValue) {
    // The upper bound is the last enumerator, so 3 gives programs while 4 and -1 give none. A kind
    // added after programs needs this bound moved with it.
    if (rawValue < 0 || rawValue > static_cast<int>(SectionKind::programs)) return std::nullopt;
    return static_cast<SectionKind>(rawValue);
}

// The refresh control and the zoom animator exist from here on, so the setters and trait handlers
// use them without a null check.
DiscoverViewController::DiscoverViewController()
    : datasourceUpdateQueue_(platform::DispatchQueue::serial(DatasourceUpdateQueueLabel)),
      refreshControl_(std::make_shared<platform::RefreshControl>()),
      zovaPlusViewControllerTransitionAnimator_(std::make_shared<ZOVAPlusViewControllerTransitionAnimator>()) {
    TabScreenContent::setTitle(*this, TitleKey, true);
    // Both actions capture this directly, because weak_from_this is still empty inside a
    // constructor. They must not run once the screen is gone.
    declareAction(ShowProfileAction, [this](platform::Object*, const platform::Event*) { showProfile(); });
    declareAction(RefreshTabAction, [this](platform::Object*, const platform::Event*) { refreshTab(); });
}

DiscoverViewController::~DiscoverViewController() {
    // The timer holds the screen weakly; it must not outlive it either.
    if (refreshTimer_) refreshTimer_->invalidate();
}

// The zoom animator keeps its own pointer to the list. Assigning collectionView_ directly would
// leave the animator working with the previous one.
void DiscoverViewController::setCollectionView(std::shared_ptr<platform::GridView> collectionView) {
    collectionView_ = std::move(collectionView);
    // Reads the member, since the parameter has been moved from by now.
    zovaPlusViewControllerTransitionAnimator_->collectionView = collectionView_;
}

// Replaces the entries here and in the animator in one step. Passing none clears both.
void DiscoverViewController::setZovaPlusAssetsAndRatings(std::optional<ZovaPlusEntries> entries) {
    zovaPlusAssetsAndRatings_ = std::move(entries);
    zovaPlusViewControllerTransitionAnimator_->zovaPlusAssetsAndRatings = zovaPlusAssetsAndRatings_;
}

std::shared_ptr<ActivityDetailPresentationController> DiscoverViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// Loading

void DiscoverViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // Comes before anything is added to the view: setView replaces the root, and subviews of the
    // old root would go with it.
    setUpGradientBackground();
    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    setupCollectionView();
    // A page that fits, or shows the empty state, is still pulled to refresh.
    if (collectionView_) collectionView_->setAlwaysBounceVertical(true);
    configureProfileInitialsBarButtonItemWithSelector(*this, ShowProfileAction);
    observeNotifications();
    // Runs after the list exists and the observers are in place, so a fetch that finishes from now
    // on is heard.
    populateDatasource();
    // Staging is tested once, at load. Without it subNavigationBar_ stays null, and
    // scrollViewDidScroll returns early for the rest of the screen's life.
    if (NUVAppSession::sharedSession().isStagingOn()) setUpStagingBanner();
}

void DiscoverViewController::setUpGradientBackground() {
    // Takes over the size of the view it is about to replace, or an empty rectangle if there is
    // none yet.
    auto gradient = std::make_shared<GradientView>(isViewLoaded() ? view()->bounds() : platform::Rect{});
    // A colour name that does not resolve leaves the gradient's own colour in place.
    if (auto one = platform::Color::named(GradientColorOneName)) gradient->setFirstColor(*one);
    gradient->updateGradient();
    if (auto two = platform::Color::named(GradientColorTwoName)) gradient->setSecondColor(*two);
    gradient->updateGradient();
    setView(gradient);
}

// Call it once per screen, since a second call would add a second set of observations and run each
// handler twice. It cannot move to the constructor, where the weak pointer would be empty and the
// handlers would do nothing.
void DiscoverViewController::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<platform::Object> weak = weak_from_this();
    // Every handler reaches the screen weakly: the observations go with it.
    auto on = [&](std::string name, void (DiscoverViewController::*member)()) {
        observations_.push_back(center.observe(std::move(name), nullptr, nullptr, [weak, member](const platform::Notification&) {
            // The locked pointer keeps the screen alive until the member function returns, even if
            // the handler causes its last other owner to let go.
            if (auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock())) ((*screen).*member)();
        }));
    };
    // The same registration for handlers that need the notification itself, here the two
    // completion notices whose payload says what was completed.
    auto onNotice = [&](std::string name, void (DiscoverViewController::*member)(const platform::Notification&)) {
        observations_.push_back(center.observe(std::move(name), nullptr, nullptr, [weak, member](const platform::Notification& notice) {
            if (auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock())) ((*screen).*member)(notice);
        }));
    };
    on(platform::ApplicationState::DidEnterBackgroundNotification, &DiscoverViewController::backgroundNotice);
    // The three fetched notices share one handler, because it rebuilds the sections as a whole
    // whichever service has new data.
    on(NUVDiscoverNetworkService::SpotlightsFetchedNotification, &DiscoverViewController::populateDatasource);
    on(NUVLearnNetworkService::CollectionsFetchedNotification, &DiscoverViewController::populateDatasource);
    on(NUVProgramsNetworkService::ProgramsFetchedNotification, &DiscoverViewController::populateDatasource);
    on(NUVZovaPlusNetworkService::ZovaPlusFetchedNotification, &DiscoverViewController::populateZovaPlusAssets);
    onNotice(NUVLearnPersistentService::RecommedationCompletedNotification,
             &DiscoverViewController::refreshSpotlightsForCollectionCompletionStatus);
    onNotice(NUVLearnPersistentService::LearnAssetCompletedNotification,
             &DiscoverViewController::refreshSpotlightsForResourceCompletionStatus);
    on(platform::Application::ContentSizeCategoryDidChangeNotification, &DiscoverViewController::contentSizeCategoryDidChange);
    on(platform::Accessibility::ReduceMotionStatusDidChangeNotification,
       &DiscoverViewController::accessibilityReduceMotionDidChange);
    on(platform::ApplicationState::WillEnterForegroundNotification, &DiscoverViewController::applicationWillEnterForeground);
}

// Appearances

void DiscoverViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) NavigationHelpers::setHomeNavigationBarAppearance(navigation, true);
    // No previous traits counts as a change of both width class and text size, so each appearance
    // renews the refresh title and repopulates the sections.
    refreshForTraits(std::nullopt);
    repairRefreshControl();
}

void DiscoverViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (auto navigation = navigationController()) NavigationHelpers::setHomeNavigationBarAppearance(navigation, true);
    // The completion is empty because new data arrives through the fetched notifications, not
    // through this callback.
    NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion([](const NUVTaskQSKScheduler::ErrorList&) {});
    armRefreshTimer();
}

// The navigation bar is shared with the other screens of the stack, so the home styling must come
// off here or the next screen would inherit it. Both the standard and the scroll-edge appearance
// are reset.
void DiscoverViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        restoreNavBarTintColor(*navigation);
        platform::NavigationBarAppearance plain;
        plain.configureWithDefaultBackground();
        navigation->navigationBar()->setStandardAppearance(plain);
        navigation->navigationBar()->setScrollEdgeAppearance(plain);
    }
    disarmRefreshTimer();
}

// Disarms first, so two appearances in a row leave one pending timer. The timer does not repeat
// and autoRefresh does not arm it again: staying on the screen for 600 seconds gives one automatic
// refresh, at 300.
void DiscoverViewController::armRefreshTimer() {
    disarmRefreshTimer();
    std::weak_ptr<platform::Object> weak = weak_from_this();
    refreshTimer_ = platform::Timer::scheduledTimerWithTimeInterval(RefreshTimerInterval, false, [weak](platform::Timer&) {
        if (auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock())) screen->autoRefresh();
    });
}

// Does no harm when no timer is armed. A timer that has fired stays in refreshTimer_ until this
// runs, so a non-null pointer does not mean one is pending.
void DiscoverViewController::disarmRefreshTimer() {
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_.reset();
}

// Traits

platform::AttributedString DiscoverViewController::refreshControlTitle() {
    // Takes the headline's point size at the fixed Large category and leaves the scaling to
    // FontMetrics. Starting from the size at the current category would apply the user's text size
    // twice.
    auto large = platform::Font::preferredFont(platform::TextStyle::Headline, platform::ContentSizeCategory::Large);
    platform::TextAttributes attributes;
    attributes.font = platform::FontMetrics(platform::TextStyle::Headline)
                          .scaledFont(platform::Font::systemFont(large.pointSize(), platform::FontWeight::Semibold));
    attributes.foregroundColor = platform::SystemColor::systemGray();
    return platform::AttributedString(NUVLocalization::sharedLocalizer().localizedValueForKey(PullToRefreshTitleKey), attributes);
}

// The two tests are separate. A new width class with the same text size sets the title,
// repopulates and returns at the second test; a new text size alone sets only the title; no
// previous traits passes both.
void DiscoverViewController::refreshForTraits(const std::optional<platform::TraitCollection>& previous) {
    if (auto gradient = std::dynamic_pointer_cast<GradientView>(view())) gradient->updateGradient();
    configureSplitViewControllerDisplayModeButtonItem(*this);
    configureProfileInitialsBarButtonItemWithSelector(*this, ShowProfileAction);
    const auto& now = view()->traitCollection();
    // The sections are filled again because the spotlight limit depends on the width: 3 when
    // compact, 4 when regular.
    if (!previous || previous->horizontalSizeClass != now.horizontalSizeClass) {
        refreshControl_->setAttributedTitle(refreshControlTitle());
        populateDatasource();
    }
    if (previous && previous->preferredContentSizeCategory == now.preferredContentSizeCategory) return;
    refreshControl_->setAttributedTitle(refreshControlTitle());
}

// Serves both a trait change and the end of a size change. The invalidation and reload happen even
// when the traits are equal, since a new size alone can change the item widths.
void DiscoverViewController::applyTraitChange(const platform::TraitCollection& previous) {
    refreshForTraits(previous);
    if (!collectionView_) return;
    if (auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(collectionView_->collectionViewLayout())) {
        // This is a copy. The new spacing, 24 points for regular width and 10 otherwise, takes
        // effect through setConfiguration.
        auto configuration = layout->configuration();
        configuration.interSectionSpacing =
            view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular ? RegularSectionSpacing : CompactSectionSpacing;
        layout->setConfiguration(configuration);
    }
    collectionView_->collectionViewLayout()->invalidateLayout();
    collectionView_->reloadData();
}

void DiscoverViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ViewController::traitCollectionDidChange(previous);
    applyTraitChange(previous);
}

void DiscoverViewController::viewWillTransitionToSize(platform::Size size,
                                                      const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    // Copied before the change begins, so the completion can compare the old traits with those the
    // view has by then.
    auto traits = view()->traitCollection();
    if (collectionView_) {
        // Stops the spinner but not the run behind it: pullToRefreshInProgress_ stays set until
        // that run completes.
        if (auto refresh = collectionView_->refreshControl()) refresh->endRefreshing();
    }
    std::weak_ptr<platform::Object> weak = weak_from_this();
    auto alongside = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock())) screen->updateHeaderLayouts();
    };
    auto completion = [weak, traits](const platform::TransitionCoordinator&) {
        auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock());
        if (!screen) return;
        configureSplitViewControllerDisplayModeButtonItem(*screen);
        screen->applyTraitChange(traits);
    };
    // Without a coordinator, or when it declines the animation, both steps run at once in the same
    // order. The completion ignores its argument, so the coordinator built for it carries no
    // meaning.
    if (!coordinator || !coordinator->animateAlongsideTransition(alongside, completion)) {
        updateHeaderLayouts();
        completion(platform::TransitionCoordinator(0));
    }
}

void DiscoverViewController::updateHeaderLayouts() {
    if (!collectionView_) return;
    for (auto kind : AllSectionKinds) {
        // The kind's number is used as a position in the list. With only collections and programs
        // showing, their headers are at 0 and 1, and the loop still reaches them; positions
        // without a title header are passed over by the cast.
        auto section = static_cast<std::size_t>(kind);
        auto header = collectionView_->supplementaryView(SectionHeaderElementKind, platform::IndexPath{section, 0});
        if (auto title = std::dynamic_pointer_cast<TitleSupplementaryView>(header)) title->updateLayoutForTraits();
    }
}

// Refreshing

void DiscoverViewController::refreshTab() {
    if (!collectionView_) return;
    // Comes before the test for a running refresh, so a second pull shows the spinner without
    // starting the group again.
    if (auto refresh = collectionView_->refreshControl()) refresh->beginRefreshing();
    if (pullToRefreshInProgress_) return;
    pullToRefreshInProgress_ = true;
    std::weak_ptr<platform::Object> weak = weak_from_this();
    NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion([weak](const NUVTaskQSKScheduler::ErrorList&) {
        // The screen's state belongs to the main thread, so the completion moves there before
        // touching it. Errors are ignored: a failed run also clears the flag and stops the
        // spinner, or later pulls would start nothing.
        platform::DispatchQueue::main()->async([weak] {
            auto screen = std::static_pointer_cast<DiscoverViewController>(weak.lock());
            if (!screen) return;
            screen->pullToRefreshInProgress_ = false;
            screen->populateDatasource();
            if (screen->collectionView_) {
                if (auto refresh = screen->collectionView_->refreshControl()) refresh->endRefreshing();
            }
        });
    });
}

// Shows no spinner and neither reads nor sets pullToRefreshInProgress_, so a pull made meanwhile
// starts a run of its own.
void DiscoverViewController::autoRefresh() {
    NUVTaskScheduler::executeDiscoverTabRefreshTasksCompletion([](const NUVTaskQSKScheduler::ErrorList&) {});
}

void DiscoverViewController::backgroundNotice() {
    if (!collectionView_) return;
    auto refresh = collectionView_->refreshControl();
    if (!refresh) return;
    // The offset has to be read before endRefreshing, which can move the list back to rest. It is
    // kept only when a pull is running and its spinner shows.
    if (pullToRefreshInProgress_ && refresh->isRefreshing()) offsetBeforeBackground_ = collectionView_->contentOffset();
    refresh->endRefreshing();
}

void DiscoverViewController::applicationWillEnterForeground() { repairRefreshControl(); }

void DiscoverViewController::repairRefreshControl() {
    // Taking the offset also clears it, even when the function returns early, so an old position
    // is not applied at a later appearance.
    auto remembered = std::exchange(offsetBeforeBackground_, std::nullopt);
    if (!collectionView_) return;
    auto refresh = collectionView_->refreshControl();
    if (!refresh) return;
    // The background stopped the spinner of a pull whose run has not ended: it shows again.
    bool pullStillRunning = pullToRefreshInProgress_ && remembered;
    // If the pull ended in the background, the flag is down and the spinner is off, so nothing is
    // restarted. If it is still running, the remembered offset lets the repair go ahead although
    // the spinner is off.
    if (!refresh->isRefreshing() && !pullStillRunning) return;
    auto offset = remembered.value_or(collectionView_->contentOffset());
    // Ending first makes beginRefreshing a fresh start, and doing it without animation keeps the
    // stop from showing. The offset is set last because both calls may shift the content.
    platform::View::performWithoutAnimation([&] { refresh->endRefreshing(); });
    refresh->beginRefreshing();
    collectionView_->setContentOffset(offset, false);
}

void DiscoverViewController::contentSizeCategoryDidChange() {
    if (!collectionView_) return;
    // The item sizes come from measured cells, so the old layout must be dropped as well as the
    // cells reloaded with the new fonts.
    collectionView_->collectionViewLayout()->invalidateLayout();
    collectionView_->reloadData();
}

void DiscoverViewController::accessibilityReduceMotionDidChange() {
    if (collectionView_) collectionView_->reloadData();
}

// The staging banner

void DiscoverViewController::setUpStagingBanner() {
    subNavigationBar_ = SubNavigationView::make();
    auto root = view();
    // The banner must be in the view tree before its constraints are activated, as they tie it to
    // the root. Being added after the list, it lies over it.
    root->addSubview(subNavigationBar_);
    platform::LayoutConstraint::activate({
        subNavigationBar_->leftAnchor().constraintEqualTo(root->leftAnchor()),
        subNavigationBar_->rightAnchor().constraintEqualTo(root->rightAnchor()),
        subNavigationBar_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor()),
        subNavigationBar_->heightAnchor().constraintEqualToConstant(StagingBannerHeight),
    });
    // Starts hidden because the list is at the top; scrollViewDidScroll reveals it.
    subNavigationBar_->setHidden(true);
}

bool DiscoverViewController::showsSpotlightsAsPrimary() {
    auto& session = NUVAppSession::sharedSession();
    if (!session.isStagingOn()) return false;
    auto audiences = session.userSelectedAudiences();
    // No stored audience selection counts as false.
    return audiences && audiences->showSpotlightsAsPrimary;
}

void DiscoverViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    if (!subNavigationBar_ || !showsSpotlightsAsPrimary()) return;
    // At rest the offset is minus the top safe-area inset. With an inset of 100, offsets of -100
    // and below (at the top or pulled down) hide the banner, and -99 shows it.
    subNavigationBar_->setHidden(scrollView.contentOffset().y <= -view()->safeAreaInsets().top);
}

// The profile

void DiscoverViewController::showProfile() {
    auto profile = NUVStoryboardAdditions::instantiateProfileVC();
    if (!profile) return;
    // The profile is presented from the navigation controller; without one, nothing appears.
    if (auto navigation = navigationController()) navigation->present(platform::NavigationController::withRoot(profile), true);
}

// The zoom transition

std::shared_ptr<platform::AnimatedTransitioning> DiscoverViewController::animationControllerForPresented(
    const std::shared_ptr<platform::ViewController>&, const std::shared_ptr<platform::ViewController>&,
    const std::shared_ptr<platform::ViewController>&) {
    // The screen is its own animator, whichever controllers are involved. The returned pointer
    // shares ownership, so the screen lives at least as long as the transition holds it.
    return std::dynamic_pointer_cast<DiscoverViewController>(shared_from_this());
}

std::shared_ptr<platform::AnimatedTransitioning> DiscoverViewController::animationControllerForDismissed(
    const std::shared_ptr<platform::ViewController>&) {
    return std::dynamic_pointer_cast<DiscoverViewController>(shared_from_this());
}

double DiscoverViewController::transitionDuration(const platform::TransitionContext&) const { return ZoomTransitionDuration; }

// Asking for the view first makes it load if it has not, and with it the collection view that the
// animator works from.
void DiscoverViewController::animateTransition(const std::shared_ptr<platform::TransitionContext>& context) {
    (void)view();
    zovaPlusViewControllerTransitionAnimator_->animateTransition(context);
}

void DiscoverViewController::didUpdateFocus(const platform::FocusUpdateContext& context) {
    platform::ViewController::didUpdateFocus(context);
    updateFocus(context);
}

// The screen as text

std::string DiscoverViewController::describeLine() const {
    // Indexed by the kind's number, so the names must stay in enum order and gain an entry with
    // each new kind.
    static constexpr const char* Names[] = {"spotlight", "zovaPlus", "collections", "programs"};
    std::string line = platform::ViewController::describeLine() + " sections=[";
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (i) line += ",";
        line += Names[static_cast<int>(sections_[i])];
    }
    // Pairs read shown/stored: spotlights=3/7 means three of seven are on the tab. Short videos
    // give the shown count alone and programs the stored count alone. A list never loaded reads 0,
    // just like an empty one.
    line += "] spotlights=" + std::to_string(visibleSpotlightsCount_) + "/" +
            std::to_string(spotlights_ ? spotlights_->size() : 0) + " shortVideos=" + std::to_string(visibleZovaPlusCount_) +
            " wrappers=" + std::to_string(visibleWrapperCount_) + "/" +
            std::to_string(wrapperCollections_ ? wrapperCollections_->size() : 0) +
            " programs=" + std::to_string(programs_ ? programs_->size() : 0);
    if (pullToRefreshInProgress_) line += " refreshing";
    return line;
}

}  // namespace zova
