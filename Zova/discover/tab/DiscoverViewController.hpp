#pragma once
// The Discover tab's screen: one collection view on a gradient showing up to four sections in
// kind order (featured spotlights, short videos, wrapper collections, programs open for opt-in),
// under the localized large title with the profile initials at compact width. It refreshes on every
// appearance (the Discover refresh group), once more 300 seconds later, and on a pull; the group's
// stored data reaches it through the fetched notifications. In staging mode with spotlights as the
// primary content a banner shows under the bar once the list is scrolled. It lends the short-video
// pager its zoom transition.
//
// One class, three files' worth of work: the core (loading, appearances, refresh, banner, the
// transition), the layout (the collection view, its sections and sizes) and the section data with
// the items and taps. Observers and the timer go with the screen. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/discover/ui/TitleSupplementaryViewDelegate.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class CompositionalLayout;
class DispatchQueue;
class GridView;
class RefreshControl;
class ScrollView;
class Timer;
struct FocusUpdateContext;
struct LayoutEnvironment;
struct TraitCollection;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class NUVGuidedLearningUserData;
class NUVProgram;
class NUVSpotlight;
class NoResultsView;
class SubNavigationView;
class ZOVAPlusViewControllerTransitionAnimator;

class DiscoverViewController : public platform::ViewController,
                               public platform::GridViewDataSource,
                               public platform::GridViewDelegate,
                               public platform::TransitioningDelegate,
                               public platform::AnimatedTransitioning,
                               public TitleSupplementaryViewDelegate {
public:
    // The sections in the order they show; the raw value is the kind's number.
    enum class SectionKind : int { spotlight = 0, zovaPlus = 1, collections = 2, programs = 3 };
    static constexpr SectionKind AllSectionKinds[] = {SectionKind::spotlight, SectionKind::zovaPlus,
                                                      SectionKind::collections, SectionKind::programs};
    // The kind of that raw value; none outside 0...3.
    static std::optional<SectionKind> sectionKindFromRawValue(int rawValue);

    // Wrappers of one category, in display order.
    struct CategorySection {
        std::int64_t sortOrder = 0;
        std::string title;
        std::vector<std::shared_ptr<NUVGuidedLearningUserData>> wrappers;
    };
    using Spotlights = std::vector<std::shared_ptr<NUVSpotlight>>;
    using Wrappers = std::vector<std::shared_ptr<NUVGuidedLearningUserData>>;
    using ZovaPlusEntries = std::vector<ZovaPlusEntry>;
    using Programs = std::vector<std::shared_ptr<NUVProgram>>;
    using CategorySections = std::vector<std::optional<CategorySection>>;

    static constexpr const char* TitleKey = "VST.DISCOVER.TAB.TITLE";
    static constexpr const char* PullToRefreshTitleKey = "VST.DISCOVER.PULLTOREFRESH.TITLE";
    static constexpr const char* DatasourceUpdateQueueLabel = "com.vst.discover.datasourceUpdate.queue";
    static constexpr const char* GradientColorOneName = "viewGradientColorOne";
    static constexpr const char* GradientColorTwoName = "viewGradientColorTwo";
    // The short-video pager's (NUVZovaPlusNetworkService's name), heard here.
    static constexpr const char* ZovaPlusFetchedNotification = "ZovaPlusFetchedNotification";
    static constexpr const char* ShowProfileAction = "showProfile";
    static constexpr const char* RefreshTabAction = "refreshTab";
    static constexpr double RefreshTimerInterval = 300;
    static constexpr double ZoomTransitionDuration = 0.25;
    static constexpr double RegularSectionSpacing = 24;
    static constexpr double CompactSectionSpacing = 10;
    static constexpr double StagingBannerHeight = 30;
    // The element kinds of the layout's boundary items and decorations.
    static constexpr const char* SectionHeaderElementKind = "section-header-element-kind";
    static constexpr const char* SectionFooterElementKind = "section-footer-element-kind";
    static constexpr const char* SectionBackgroundElementKind = "section-background-element-kind";

    DiscoverViewController();
    ~DiscoverViewController() override;
    std::string_view className() const override { return "DiscoverViewController"; }

    // --- core (s68) ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void didUpdateFocus(const platform::FocusUpdateContext& context) override;

    // Pull to refresh: the group once per run, the spinner on every pull.
    void refreshTab();
    // The timer's: the group with nothing to do after it.
    void autoRefresh();
    void backgroundNotice();
    void applicationWillEnterForeground();
    void contentSizeCategoryDidChange();
    void accessibilityReduceMotionDidChange();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    // The profile screen in a navigation controller of its own, presented from the screen's one.
    void showProfile();

    // The zoom transition the short-video pager is presented and dismissed with.
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<platform::ViewController>& dismissed) override;
    double transitionDuration(const platform::TransitionContext& context) const override;
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context) override;

    // What the screen holds, for its parts and for tests.
    const std::shared_ptr<platform::GridView>& collectionView() const { return collectionView_; }
    // Also hands the collection view to the zoom animator.
    void setCollectionView(std::shared_ptr<platform::GridView> collectionView);
    const std::vector<SectionKind>& sections() const { return sections_; }
    std::size_t visibleSpotlightsCount() const { return visibleSpotlightsCount_; }
    std::size_t visibleWrapperCount() const { return visibleWrapperCount_; }
    std::size_t visibleZovaPlusCount() const { return visibleZovaPlusCount_; }
    const std::shared_ptr<platform::RefreshControl>& refreshControl() const { return refreshControl_; }
    const std::optional<CategorySections>& collectionCategorySections() const { return collectionCategorySections_; }
    // The entity detail router, made on first use and kept.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();
    const std::shared_ptr<SubNavigationView>& subNavigationBar() const { return subNavigationBar_; }
    const std::shared_ptr<platform::Timer>& refreshTimer() const { return refreshTimer_; }
    bool pullToRefreshInProgress() const { return pullToRefreshInProgress_; }
    const std::optional<Spotlights>& spotlights() const { return spotlights_; }
    const std::optional<Wrappers>& wrapperCollections() const { return wrapperCollections_; }
    const std::shared_ptr<ZOVAPlusViewControllerTransitionAnimator>& zovaPlusViewControllerTransitionAnimator() const {
        return zovaPlusViewControllerTransitionAnimator_;
    }
    const std::optional<ZovaPlusEntries>& zovaPlusAssetsAndRatings() const { return zovaPlusAssetsAndRatings_; }
    // Also gives the zoom animator the same entries (it always mirrors the screen's).
    void setZovaPlusAssetsAndRatings(std::optional<ZovaPlusEntries> entries);
    const std::optional<Programs>& programs() const { return programs_; }
    // The empty state, the collection view's background while nothing shows.
    const std::shared_ptr<NoResultsView>& noResultsView() const { return noResultsView_; }

    // The pull-to-refresh title: the localized text in grey, a semibold headline that follows the
    // text size.
    static platform::AttributedString refreshControlTitle();

    // The class with the sections shown and each one's count, above the view.
    std::string describeLine() const override;
    // --- end core ---

    // --- layout (y68) ---
    // The shelves' header reuse identifiers (all three from the layout file "TitleSupplementaryView").
    static constexpr const char* ZovaPlusHeaderReuseIdentifier = "title-supplementary-reuse-identifier-zovaPlus";
    static constexpr const char* CollectionsHeaderReuseIdentifier = "title-supplementary-reuse-identifier-collections";
    static constexpr const char* ProgramsHeaderReuseIdentifier = "title-supplementary-reuse-identifier-programs";
    static constexpr const char* NoContentTitleKey = "VST.DISCOVER.NOCONTENT.TITLE";
    static constexpr const char* NoContentSubtitleKey = "VST.DISCOVER.NOCONTENT.SUBTITLE";
    static constexpr const char* ZovaPlusTitleKey = "VST.ZOVAPLUS.TITLE";
    static constexpr const char* CollectionsTitleKey = "VST.COLLECTIONS.TITLE";
    static constexpr const char* ProgramsTitleKey = "VST.PROGRAMS.TITLE";
    static constexpr const char* RefreshTintColorName = "BlueGrey";
    // Every section's leading and trailing inset; the bar's large title starts there too.
    static constexpr double RegularSideInset = 40;
    static constexpr double CompactSideInset = 20;
    static constexpr double ZovaPlusItemSpacing = 10;
    static constexpr double RegularProgramItemWidth = 385;
    static constexpr double CompactProgramItemWidth = 322;
    // The spotlight footer shows from this many stored spotlights (one more than the tab shows).
    static constexpr std::size_t RegularSpotlightFooterThreshold = 5;
    static constexpr std::size_t CompactSpotlightFooterThreshold = 4;
    // The height of the one item a section without items holds.
    static constexpr double EmptySectionPlaceholderHeight = 1;

    // Makes and installs the collection view with its layout, registrations, refresh control and
    // empty-state background; once, from viewDidLoad (again: a new collection view and layout).
    void setupCollectionView();
    // A new layout: the spacing of the current width class, the section provider (holding the
    // screen weakly) and the section background decoration.
    std::shared_ptr<platform::CompositionalLayout> makeLayout();
    // The provider's answer: the section of the kind shown at that index (none past the end).
    std::optional<platform::LayoutSection> makeSection(std::size_t section);
    // Each from fresh sizing cells measured at the width the layout gives them.
    platform::LayoutSection makeSpotlightSection();
    platform::LayoutSection makeZovaPlusSection();
    platform::LayoutSection makeCollectionsSection();
    platform::LayoutSection makeProgramsSection();
    // The collection view's width less both side insets (0 without one).
    double availableWidth() const;
    // One of `columns` columns of the available width with `spacing` between them.
    double itemWidth(std::size_t columns, double spacing) const;
    // By text size (wrappers also by width class).
    double zovaPlusItemWidth() const;
    double wrapperItemWidth() const;
    // Whether the spotlight at the path shows the large cell (also the spotlight layout's rule).
    bool usesLargeCell(const platform::IndexPath& path) const;
    // The shelf headers' configurations: title, See All, the compact width's 20-point leading inset.
    TitleSupplementaryView::Configuration zovaPlusHeaderConfiguration() const;
    TitleSupplementaryView::Configuration collectionsHeaderConfiguration() const;
    TitleSupplementaryView::Configuration programsHeaderConfiguration() const;
    // The capitalized title of the key, with the See All flag.
    TitleSupplementaryView::Configuration titleHeaderConfiguration(const std::string& key, bool isSeeAllHidden) const;
    static bool isRegularWidth(const platform::TraitCollection& traits);
    // --- end layout ---

    // --- sections (d68) ---
    // Rebuilds every section from the store (nothing while the session syncs).
    void populateDatasource();
    // Refetches the short-video entries from the server.
    void populateZovaPlusAssets();
    // A completed asset or collection marks its first spotlight completed.
    void refreshSpotlightsForResourceCompletionStatus(const platform::Notification& notification);
    void refreshSpotlightsForCollectionCompletionStatus(const platform::Notification& notification);
    std::size_t numberOfSections(platform::GridView& gridView) override;
    std::size_t numberOfItems(platform::GridView& gridView, std::size_t section) override;
    // Items each section shows at most on Discover; the rest through the footer or See All.
    static constexpr std::size_t MaxVisibleSpotlightsCompact = 3;
    static constexpr std::size_t MaxVisibleSpotlightsRegular = 4;
    static constexpr std::size_t MaxVisibleWrappers = 10;
    // Wrappers whose category the learner does not have: groups of their own, after the others.
    static constexpr std::int64_t MiscellaneousSortOrder = 1000;
    static constexpr const char* MiscellaneousTitle = "Miscellaneous";
    static constexpr const char* WrapperCategoryType = "WrapperCategory";
    // The completion notifications' key and the entity types they complete.
    static constexpr const char* CompletionPrincipalAssetIDKey = "principalAssetID";
    static constexpr const char* CompletedAssetEntityType = "asset";
    static constexpr const char* CompletedCollectionEntityType = "recommendation";
    // The short-video store read's answer: non-empty entries replace the shelf's (main queue).
    void didFetchZovaPlusItems(const ZovaPlusEntries& entries);
    // --- end sections ---

    // --- items (d68) ---
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& gridView, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& gridView, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& gridView, const platform::IndexPath& path) override;
    // See All of a header opens the whole list of its section.
    void didPressSeeAll(TitleSupplementaryView& header, platform::Object* sender) override;
    // Program cards' focus highlight follows keyboard and pointer focus.
    void updateFocus(const platform::FocusUpdateContext& context);
    // Where Discover's taps say they came from.
    static constexpr const char* TapOrigin = "Discover";
    // The key of a program sublevel's entity that a program tap opens.
    static constexpr const char* ProgramEntityIdKey = "entityId";
    // The footer's list holds at most this many spotlights, outside staging.
    static constexpr std::size_t MaxMoreSpotlights = 10;
    // The spotlights after those shown, in the spotlight list.
    void openMoreSpotlights();
    // --- end items ---

private:
    // --- core (s68) ---
    void setUpGradientBackground();
    void observeNotifications();
    // Redraws the gradient, sets the bar buttons and, when the width class or the text size moved
    // (or there were no previous traits), the refresh title and the sections.
    void refreshForTraits(const std::optional<platform::TraitCollection>& previous);
    // The refresh title, the inter-section spacing of the width class, a new layout pass.
    void applyTraitChange(const platform::TraitCollection& previous);
    void updateHeaderLayouts();
    // Restarts a spinner the platform stopped while the screen was away, keeping the offset.
    void repairRefreshControl();
    void armRefreshTimer();
    void disarmRefreshTimer();
    void setUpStagingBanner();
    static bool showsSpotlightsAsPrimary();
    // Where the list stood when the app went to the background during a pull, to stand there
    // again with the spinner when it comes back.
    std::optional<platform::Point> offsetBeforeBackground_;
    // --- end core ---

    // --- layout (y68) ---
    // What tells the three shelves apart (count, width, spacing, sizing cell and its filling).
    struct ShelfMetrics;
    platform::LayoutSection makeShelfSection(const ShelfMetrics& metrics);
    // The screen's traits (its view's; the key window's before it loads).
    platform::TraitCollection layoutTraits() const;
    double sideInset() const;
    // Between sections, spotlight rows and columns, wrapper and program items.
    double layoutSpacing() const;
    // --- end layout ---

    // --- sections (d68) ---
    // The count of each section follows its list, never beyond it.
    void updateSpotlightSection();
    void updateCollectionsSection();
    void updateZovaPlusSection();
    void updateProgramsSection();
    void addSection(SectionKind kind);
    void sortSections();
    // Through datasourceUpdateQueue, then applyDatasourceChanges on the main queue.
    void scheduleDatasourceApply();
    void applyDatasourceChanges();
    // After the server's answer (failed: fall back to the store's entries).
    void zovaPlusAssetsFetched(bool failed);
    // The entries, the count and, for a new shelf, an apply.
    void takeZovaPlusEntries(ZovaPlusEntries entries);
    void populateCollections();
    void makeCollectionCategorySections(const std::optional<Wrappers>& wrappers);
    void populateOptInPrograms(const std::optional<Programs>& programs);
    void refreshSpotlightsForCompletion(const platform::Value& userInfo, const std::string& entityType);
    // --- end sections ---

    // --- items (d68) ---
    void openSpotlight(const std::shared_ptr<NUVSpotlight>& spotlight);
    void openZovaPlusPager(std::size_t row);
    void openWrapper(const std::shared_ptr<NUVGuidedLearningUserData>& wrapper);
    void openProgram(const std::shared_ptr<NUVProgram>& program);
    // --- end items ---

    // The screen's state, in the order it is made.
    std::shared_ptr<platform::DispatchQueue> datasourceUpdateQueue_;
    std::shared_ptr<platform::GridView> collectionView_;
    std::vector<SectionKind> sections_;
    std::size_t visibleSpotlightsCount_ = 0;
    std::size_t visibleWrapperCount_ = 0;
    std::size_t visibleZovaPlusCount_ = 0;
    std::shared_ptr<platform::RefreshControl> refreshControl_;
    std::optional<CategorySections> collectionCategorySections_;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    std::shared_ptr<SubNavigationView> subNavigationBar_;
    std::shared_ptr<platform::Timer> refreshTimer_;
    bool pullToRefreshInProgress_ = false;
    std::optional<Spotlights> spotlights_;
    std::optional<Wrappers> wrapperCollections_;
    std::shared_ptr<ZOVAPlusViewControllerTransitionAnimator> zovaPlusViewControllerTransitionAnimator_;
    std::optional<ZovaPlusEntries> zovaPlusAssetsAndRatings_;
    std::optional<Programs> programs_;
    std::shared_ptr<NoResultsView> noResultsView_;
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
