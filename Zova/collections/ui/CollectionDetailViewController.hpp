#pragma once
// One collection of learning content as a plain table: a guided-learning collection, or the
// collection behind a program task or sublevel. The table header shows what was opened, the body
// the sections (expandable headers when the collection is sectioned) and their entries, the table
// footer the badges and the other collections it is featured in. Everything comes from the store;
// the screen makes no request of its own and shows no loading or error state.
//
// One class, its operations spread over files by concern: the core (opening, loading, the
// snapshot, section headers, expand and collapse, refresh triggers, analytics) in
// CollectionDetailViewController*.cpp, the header and footer wiring in ...Wiring*.cpp, the rows'
// cells, taps, swipes and the sheets opened from here in ...Rows*.cpp.
//
// A caller makes it, sets `collection` (and `parentCollection`), `task` or `sublevel`, calls the
// matching opening operation and then shows it: the section fetch answers before the opening
// returns, so the view, rows, header and footer are built before the screen appears. Main thread
// only; the completion broadcasts may come from any thread and are moved onto the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/diffable/ListDiffableDataSource.hpp"
#include "Platform/ui/presentations/PopoverPresentationControllerDelegate.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/RecommendationType.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/OptionSelectionDelegate.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace platform {
class ListCell;
class ManagedObject;
class TransitionCoordinator;
class View;
struct SwipeActionsConfiguration;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
class AlsoFeaturedInFooterView;
class AssetActionsController;
class CollectionDetailHeaderView;
class CollectionImageView;
class CollectionSectionHeaderView;
class NUVAchievementBadgeUserData;
class NUVGuidedLearningUserData;
class NUVProgramSublevel;
class NUVProgramTask;

class CollectionDetailViewController : public platform::ListViewController,
                                       public ProductAnalyticsScreen,
                                       public OptionSelectionDelegate,
                                       public platform::TransitioningDelegate,
                                       public platform::PopoverPresentationControllerDelegate {
public:
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Sections = std::vector<std::shared_ptr<CollectionSection>>;
    using SectionsData = std::vector<NUVGuidedLearningSectionInfo>;

    // The table's data source: sections and entries by identity, the cell provider of the rows,
    // and whether a row offers swipe actions (asked of the screen). Held by the screen.
    class DataSource : public platform::ListDiffableDataSource<CollectionSection::Key, ZOVAEntity::Key> {
    public:
        DataSource(platform::ListView& list, CellProvider provider, std::weak_ptr<CollectionDetailViewController> screen);
        bool canEditRow(platform::ListView& list, const platform::IndexPath& path) override;

    private:
        std::weak_ptr<CollectionDetailViewController> screen_;
    };
    using Snapshot = platform::DiffableSnapshot<CollectionSection::Key, ZOVAEntity::Key>;

    static constexpr const char* AnalyticsStateName = "Collection Details";
    static constexpr const char* PageTitleKey = "page_title";
    static constexpr const char* CollectionListCellIdentifier = "collectionListCell";
    static constexpr const char* ResourceListCellIdentifier = "resourceListCell";
    static constexpr const char* SectionHeaderIdentifier = "sectionHeaderView";
    static constexpr const char* SectionHeaderLayout = "CollectionSectionHeaderView";
    static constexpr const char* MoreSymbol = "ellipsis.circle.fill";
    static constexpr const char* MoreAccessibilityKey = "VST.MORE.ACCESSIBILITY_LABEL";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
    static constexpr const char* ExpandedValueKey = "VST.COLLECTIONS.TITLE.EXPANDED";
    static constexpr const char* CollapsedValueKey = "VST.COLLECTIONS.TITLE.COLLAPSED";
    static constexpr double EstimatedRowHeight = 100;
    static constexpr double SectionFooterHeight = 0.5;
    static constexpr double ExpandCollapseDuration = 0.3;

    CollectionDetailViewController();
    ~CollectionDetailViewController() override;
    std::string_view className() const override { return "CollectionDetailViewController"; }

    // ---- State ---------------------------------------------------------------------------------
    // Set at the end of the first appearance; every later appearance refreshes.
    bool viewHasAppeared = false;
    std::shared_ptr<CollectionDetailHeaderView> headerView;
    // None when there is nothing to show under the rows.
    std::shared_ptr<AlsoFeaturedInFooterView> footerView;
    // None until an opening operation ran.
    std::optional<RecommendationType> recommendationType;
    // Made when the view loads.
    std::shared_ptr<DataSource> dataSource;
    // The collection the learner came from, when opened from another collection.
    Collection parentCollection;
    // The collection's primary collection, resolved on first need and kept.
    Collection primaryCollection;
    std::optional<std::vector<Collection>> alsoFeaturedInCollections;
    std::optional<std::vector<std::shared_ptr<NUVAchievementBadgeUserData>>> associatedBadges;
    // The last blank section header handed to the table.
    std::shared_ptr<platform::View> blankFirstSectionHeaderView;
    Collection collection;
    std::shared_ptr<NUVProgramTask> task;
    std::shared_ptr<NUVProgramSublevel> sublevel;
    // The last result of the section fetch, and the sections read from it in fetch order; the
    // sections hold the expanded state until the next fetch replaces them.
    std::optional<SectionsData> sectionsData;
    std::optional<Sections> sections;

    // The entity router, made on first use.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    // ---- Opening (before the screen is shown) --------------------------------------------------
    // After `collection` (and `parentCollection`): the viewed event, the more button, the fetch.
    void configureForCollection();
    // After `task` or `sublevel`: the fetch of its one section.
    void loadTaskSections();
    void loadSublevelSections();
    // The fetch's answer: reads the sections, loads the view when needed and refreshes.
    void handleFetchedSections(SectionsData fetched);

    // ---- Content -------------------------------------------------------------------------------
    // Every section of `sections`; the entries of the expanded ones as their rows.
    void applySnapshot(bool animatingDifferences);
    // Rows, badges, related collections, header and footer; only once the table exists.
    void refreshContent();
    // Fills a dequeued section header from the section at the index.
    void configureSectionHeader(CollectionSectionHeaderView& header, std::size_t section);
    // The tap on an expandable section header (the header view tapped): flips that section; any
    // other view, or a header without a section index or with a stale one, is ignored.
    void sectionTappedWithRecognizer(platform::View* tapped);
    // Whether the table shows expandable section headers (a sectioned collection).
    bool showsExpandableSectionHeaders() const;
    // The sections of `sections`, none when absent.
    const Sections& currentSections() const;

    // Done of a modally presented screen: dismisses it, animated.
    void close();

    // The completion broadcasts: a refresh on the main queue.
    void handleCollectionCompletedNotification();
    void handleTaskCompletedNotification();
    void handleSublevelCompletedNotification();

    // ---- Controller and table callbacks --------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    // The split view's display mode changed: the footer's cards laid out again, the table reloaded.
    void splitViewDisplayModeDidChange();

    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForHeader(platform::ListView& list, std::size_t section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::ListView& list, std::size_t section) override;
    std::optional<double> heightForFooter(platform::ListView& list, std::size_t section) override;
    // A dequeued, filled header's frame height for a sectioned collection, else 0.
    double estimatedHeightForHeader(platform::ListView& list, std::size_t section);

    // "Collection Details"; the common metadata with "page_title" the header's title text.
    std::string productAnalyticsStateName() const override;
    platform::Dictionary productAnalyticsMetaData() const override;

    std::string describeLine() const override;

    // --- header and footer (w70) ---
    // Fills `associatedBadges` from the entries' and the collection's badge IDs.
    void updateAssociatedBadges();
    // Fills `alsoFeaturedInCollections` from the primary and parent collections.
    void updateAlsoFeaturedInCollections();
    // `parentCollection`, else `primaryCollection`, else the primary collection resolved now.
    Collection referenceCollection();
    // The header by the screen's type, with its progress (stored for a collection).
    void configureHeader();
    // The footer shown, filled or removed.
    void configureFooter();
    // Fresh header and footer views from their layout resources, installed and fitted.
    void loadHeaderAndFooter();
    void sizeHeaderToFit();
    void sizeFooterToFit();
    void updateBlankSectionHeaderHidingView();
    // The badge IDs the footer's badges are looked up by: each entry record's, in section and
    // entry order, then the collection's own; duplicates kept.
    std::vector<std::int64_t> associatedBadgeIDs() const;
    // The footer's candidates: the primary collection, when there is one, then the parents; a
    // parent that is not a collection record (none) leaves every parent out.
    static std::vector<Collection> relatedCollectionCandidates(const Collection& primary,
                                                               const std::vector<Collection>& parents);
    // --- end header and footer ---

    // --- rows and actions (r70) ---
    // The data source's cell provider.
    std::shared_ptr<platform::ListCell> makeCell(platform::ListView& list, const platform::IndexPath& path,
                                                 const ZOVAEntity::Key& entry);
    // The content item of an asset or collection entry; none for other kinds or records.
    std::optional<Asset> makeAsset(const ZOVAEntity& entry);
    // Whether the row offers swipe actions (the data source's answer).
    bool canEditEntry(const platform::IndexPath& path);
    // Row selection and the swipe configurations.
    void selectEntry(const platform::IndexPath& path);
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
    std::shared_ptr<platform::SwipeActionsConfiguration> leadingSwipeActions(platform::ListView& list,
                                                                            const platform::IndexPath& path) override;
    std::shared_ptr<platform::SwipeActionsConfiguration> trailingSwipeActions(platform::ListView& list,
                                                                             const platform::IndexPath& path) override;
    void handleSwipeActionCompleted(SwipeAction action, const platform::IndexPath& path,
                                    const std::shared_ptr<AssetActionsController>& controller);
    void reloadEntry(const platform::IndexPath& path);
    void openCourse(const ZOVAEntity& entry);
    // The more button's options sheet (collections only).
    void moreOptions();
    // The whole description, presented.
    void showDescriptionControllerWith(const std::optional<std::string>& text, const std::optional<std::string>& title);
    // The footer's card selections.
    void openRelatedCollection(const Collection& related);
    void openBadge(const std::shared_ptr<NUVAchievementBadgeUserData>& badge);

    std::shared_ptr<CollectionImageView> headerCollectionImageView() override;
    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;
    void popoverPresentationControllerWillRepositionPopover(platform::PopoverPresentationController& popover,
                                                            platform::Rect& rect,
                                                            std::shared_ptr<platform::View>& view) override;
    // Where a selection came from, for the router and the selection events: "Program" on a
    // task's or sublevel's screen, else "Collection"; the collection's ID, 0 without one.
    std::string selectionSourceName() const;
    std::int64_t selectionSourceID() const;
    // The screen's own width decides between sheets and pushes.
    bool isRegularWidth();
    // One edge's actions for the row's content item; none without an entry or an item.
    std::shared_ptr<platform::SwipeActionsConfiguration> swipeConfiguration(platform::ListView& list,
                                                                           const platform::IndexPath& path, bool trailing);
    // --- end rows and actions ---

private:
    std::shared_ptr<platform::View> makeBlankSectionHeader();
    void addObservers();
    // Later, on the main queue, refreshes the screen if it is still there (safe from any thread).
    static void scheduleRefreshOnMain(std::weak_ptr<CollectionDetailViewController> screen);
    std::shared_ptr<CollectionDetailViewController> self();
    std::weak_ptr<CollectionDetailViewController> weakSelf();
    std::shared_ptr<CollectionSection> sectionAt(std::size_t index) const;

    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
    std::vector<platform::NotificationCenter::Observation> observations_;
    // The collection's own record, held while the screen is open: the context keeps records
    // weakly, and the header, the rows and the layout passes ask for it again and again.
    std::shared_ptr<platform::ManagedObject> heldCollectionMetaData_;
};

}  // namespace zova
