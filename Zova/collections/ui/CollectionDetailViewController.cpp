/*
 * Opens a collection, a task's section or a sublevel's section, and keeps the resulting table,
 * header and footer up to date. Each opening operation records the screen's type, fetches the
 * sections and passes them to one handler, which stores them, makes sure the view is loaded and
 * refreshes. Later triggers, such as a completion broadcast, a repeated appearance or a size
 * change, end in the same refresh, which rebuilds the content from the stored sections without
 * fetching again. Closures that outlive a call hold the screen weakly and do nothing once it is
 * gone.
 */
#include "Zova/collections/ui/CollectionDetailViewController.hpp"

#include <string>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/collections/data/CollectionDatasource.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

constexpr const char* CollectionDetailMoreAction = "moreOptions";
constexpr const char* CollectionDetailCloseAction = "close";
// The viewed event carries this same source type however the collection was opened.
constexpr const char* CollectionDetailSourceType = "RECOMMENDATION";

// The view usually loads before it is in a window (the opening builds it): then the key window's
// width class is the one it will show in.
bool collectionDetailLoadsInRegularWidth(const platform::View& view) {
    // A view that already has a width class answers for itself. If it has none and there is no
    // application or key window either, the class stays unspecified and the answer is false.
    auto traits = view.traitCollection();
    if (traits.horizontalSizeClass == platform::SizeClass::Unspecified)
        if (auto app = platform::Application::shared())
            if (auto window = app->keyWindow()) traits = window->traitCollection();
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

}  // namespace

// The screen owns its data source, so the way back is a weak pointer; a strong one would keep both
// alive for good.
CollectionDetailViewController::DataSource::DataSource(platform::ListView& list, CellProvider provider,
                                                       std::weak_ptr<CollectionDetailViewController> screen)
    : ListDiffableDataSource(list, std::move(provider)), screen_(std::move(screen)) {}

bool CollectionDetailViewController::DataSource::canEditRow(platform::ListView&, const platform::IndexPath& path) {
    auto screen = screen_.lock();
    return screen ? screen->canEditEntry(path) : true;
}

CollectionDetailViewController::CollectionDetailViewController() : ListViewController(platform::ListView::Style::Plain) {}

CollectionDetailViewController::~CollectionDetailViewController() = default;

std::shared_ptr<CollectionDetailViewController> CollectionDetailViewController::self() {
    // Works only while a shared_ptr owns the screen, so neither this nor weakSelf can be used in
    // the constructor.
    return std::static_pointer_cast<CollectionDetailViewController>(shared_from_this());
}

std::weak_ptr<CollectionDetailViewController> CollectionDetailViewController::weakSelf() { return self(); }

std::shared_ptr<ActivityDetailPresentationController> CollectionDetailViewController::activityPresentationController() {
    if (!activityPresentationController_) activityPresentationController_ = std::make_shared<ActivityDetailPresentationController>();
    return activityPresentationController_;
}

// ---- Opening -------------------------------------------------------------------------------------

void CollectionDetailViewController::configureForCollection() {
    // Set before the early return below, because the refresh there already fills the header by the
    // screen's type.
    recommendationType = RecommendationType::Collection;
    auto metaData = collection ? collection->guidedLearningMetaData() : nullptr;
    // Assigned even when null, so configuring again without a collection lets go of the earlier
    // record.
    heldCollectionMetaData_ = metaData;
    if (collection && metaData) {
        auto collectionID = collection->guidedLearningID();
        auto principalID = metaData->principalID();
        // The event needs both IDs and is left out when either is missing. It is sent on each
        // call, before the fetch, so calling this twice for one opening reports two views.
        if (collectionID && principalID)
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::CollectionViewedEvent,
                                          platform::Dictionary{{"recommendationID", platform::Value(*collectionID)},
                                                               {"principalRecommendationID", platform::Value(*principalID)},
                                                               {"sourceType", platform::Value(CollectionDetailSourceType)}});
    }

    // The button hangs on the screen's own navigation item, so a strong capture in its action
    // would form a cycle.
    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    auto more = platform::BarButtonItem::withImage(
        platform::systemImageNamed(MoreSymbol), platform::BarButtonItem::Style::Done, self(),
        platform::Action(CollectionDetailMoreAction, [weak](platform::Object*, const platform::Event*) {
            if (auto screen = weak.lock()) screen->moreOptions();
        }));
    more->setAccessibilityLabel(NUVLocalization::sharedLocalizer().localizedValueForKey(MoreAccessibilityKey));
    navigationItem()->setRightBarButtonItem(more);

    // Missing metadata and metadata without sections both end up as an empty list and take the
    // same path.
    auto records = metaData ? metaData->guidedLearningSections().objects() : NUVGuidedLearningSection::Sections{};
    if (records.empty()) {
        // Nothing to fetch: still build the view and fill the header, so the screen shows the
        // collection rather than an empty header until something refreshes it.
        listView();
        refreshContent();
        return;
    }
    // Read at once on the main context: the list handed over rather than copied.
    handleFetchedSections(NUVGuidedLearningSection::fetchSections(records, false));
}

void CollectionDetailViewController::loadTaskSections() {
    recommendationType = RecommendationType::ProgramTask;
    auto section = task ? task->section() : nullptr;
    // A missing task and a task without a section are treated alike: the view is loaded and
    // refreshed with whatever is already there, and nothing is fetched.
    if (!section) {
        listView();
        refreshContent();
        return;
    }
    handleFetchedSections(NUVGuidedLearningSection::fetchSections({section}, false));
}

void CollectionDetailViewController::loadSublevelSections() {
    // Sends no viewed event and sets no more button; both belong to the collection opening.
    recommendationType = RecommendationType::ProgramSublevel;
    auto section = sublevel ? sublevel->section() : nullptr;
    if (!section) {
        listView();
        refreshContent();
        return;
    }
    handleFetchedSections(NUVGuidedLearningSection::fetchSections({section}, false));
}

void CollectionDetailViewController::handleFetchedSections(SectionsData fetched) {
    // Stored before the view is asked for, so the table never loads ahead of its sections. The
    // next line has to read the member, because the argument has been moved from.
    sectionsData = std::move(fetched);
    // Replaces the section objects, and with them the expanded state the learner had set. A plain
    // refresh keeps it, since it does not come through here.
    sections = CollectionDatasource().parseSections(*sectionsData);
    // Loads the view when it is not yet, so the rows, header and footer exist before it shows.
    listView();
    refreshContent();
}

// ---- View ----------------------------------------------------------------------------------------

void CollectionDetailViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    list->setEstimatedRowHeight(EstimatedRowHeight);
    list->setRowHeight(platform::ListView::AutomaticDimension);
    // An empty footer keeps a plain table from drawing separators for empty rows below the last
    // entry.
    list->setTableFooterView(std::make_shared<platform::View>());
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    // A plain table would otherwise add its own gap above each section header.
    list->setSectionHeaderTopPadding(0);

    // The shared list cells come from their layout resources, under "collectionListCell" and
    // "resourceListCell".
    CollectionListCell::registerIn(*list);
    ResourceListCell::registerIn(*list);
    // Cells and headers are registered before the data source is attached, since the table can
    // only dequeue what it already knows.
    list->registerHeaderFooterResource(SectionHeaderIdentifier, SectionHeaderLayout);

    loadHeaderAndFooter();

    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    // The provider is stored in the data source, which the screen holds, hence the weak capture.
    // After the screen is gone it answers with an empty cell, because the table still needs one.
    dataSource = std::make_shared<DataSource>(
        *list,
        [weak](platform::ListView& table, const platform::IndexPath& path, const ZOVAEntity::Key& entry) {
            auto screen = weak.lock();
            return screen ? screen->makeCell(table, path, entry) : std::make_shared<platform::ListCell>();
        },
        weak);
    list->setDataSource(dataSource);
    dataSource->setDefaultRowAnimation(platform::RowAnimation::Top);

    // Pushed screens show a bare back chevron; the back menu still names this collection.
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    std::optional<std::string> backTitle;
    if (headerView)
        if (auto title = headerView->collectionTitleLabel()) backTitle = title->text();
    navigationItem()->setBackButtonTitle(backTitle);

    addObservers();
    // Decided once, as the view loads; a later change of width class does not pass through here.
    if (collectionDetailLoadsInRegularWidth(*list)) list->setCellLayoutMarginsFollowReadableWidth(true);
    // Runs for every type of screen, whereas the refresh repeats it only for a collection that has
    // an ID.
    updateAlsoFeaturedInCollections();
}

void CollectionDetailViewController::addObservers() {
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    // Posted from any thread: nothing here touches the screen until the main queue runs it.
    auto schedule = [weak](const platform::Notification&) { scheduleRefreshOnMain(weak); };
    observations_.push_back(centre.observe(NUVLearnPersistentService::RecommedationCompletedNotification, nullptr, nullptr, schedule));
    observations_.push_back(centre.observe(NUVProgramPersistenceService::TaskCompletedNotification, nullptr, nullptr, schedule));
    observations_.push_back(centre.observe(NUVProgramPersistenceService::SublevelCompletedNotification, nullptr, nullptr, schedule));
}

void CollectionDetailViewController::scheduleRefreshOnMain(std::weak_ptr<CollectionDetailViewController> screen) {
    // Queued even when the caller is already on the main queue, so the refresh comes after the
    // current work. Broadcasts are not merged: three in a row queue three refreshes. The weak
    // pointer keeps a waiting refresh from prolonging the life of a closed screen.
    platform::DispatchQueue::main()->async([screen = std::move(screen)] {
        if (auto live = screen.lock()) live->refreshContent();
    });
}

// This handler and the two after it lead to the same refresh as the observers, but the observers
// do not call them; a change made here alone would not reach the broadcasts.
void CollectionDetailViewController::handleCollectionCompletedNotification() { scheduleRefreshOnMain(weakSelf()); }

void CollectionDetailViewController::handleTaskCompletedNotification() { scheduleRefreshOnMain(weakSelf()); }

void CollectionDetailViewController::handleSublevelCompletedNotification() { scheduleRefreshOnMain(weakSelf()); }

void CollectionDetailViewController::refreshContent() {
    // Asking for the list would load the view as a side effect, so a refresh that comes too early
    // stops here.
    if (!isViewLoaded()) return;
    applySnapshot(false);
    // Badges and related collections are brought up to date before the footer is configured below,
    // so it does not work from the previous lists. Without a collection ID both lists stay as they
    // are.
    if (collection && collection->guidedLearningID()) {
        updateAssociatedBadges();
        updateAlsoFeaturedInCollections();
    }
    configureHeader();
    configureFooter();
}

void CollectionDetailViewController::close() { dismiss(true); }

// ---- Appearance and layout -------------------------------------------------------------------------

void CollectionDetailViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // Only a modal screen gets a Done button; a pushed one keeps the back button on that side.
    if (ViewControllerHelpers::isPresentedModally(*this)) {
        std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
        navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done, self(),
            platform::Action(CollectionDetailCloseAction, [weak](platform::Object*, const platform::Event*) {
                if (auto screen = weak.lock()) screen->close();
            })));
    }
    // The opening has already filled the first appearance, so only later ones refresh. The flag is
    // set after the test, or the first would refresh twice.
    if (viewHasAppeared) refreshContent();
    viewHasAppeared = true;
    // Asked of the task at each appearance, not just the first, unlike the collection's event,
    // which belongs to the opening.
    if (recommendationType == RecommendationType::ProgramTask && task) task->captureRecommendationEvent();
}

void CollectionDetailViewController::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    updateBlankSectionHeaderHidingView();
}

void CollectionDetailViewController::viewDidLayoutSubviews() {
    ListViewController::viewDidLayoutSubviews();
    // Runs on every layout pass, so the fitting calls have to settle once the sizes are right, or
    // they would keep asking for another pass.
    sizeFooterToFit();
    sizeHeaderToFit();
    updateBlankSectionHeaderHidingView();
}

void CollectionDetailViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    // The covering strip counts towards the header's height, so it is updated before the header is
    // measured.
    updateBlankSectionHeaderHidingView();
    sizeHeaderToFit();
    sizeFooterToFit();
}

void CollectionDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                              const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ListViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    // Runs alongside the size animation, while the second closure runs at its end. In between, the
    // new header and footer are installed but not yet filled.
    auto rebuild = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) {
            screen->loadHeaderAndFooter();
            screen->sizeHeaderToFit();
        }
    };
    // The fresh views are filled once the new size is in place.
    auto fill = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) screen->refreshContent();
    };
    // Without a coordinator, or when it does not take the closures, neither would run, so the same
    // three steps are done at once and in the same order.
    if (!coordinator || !coordinator->animateAlongsideTransition(rebuild, fill)) {
        loadHeaderAndFooter();
        sizeHeaderToFit();
        refreshContent();
    }
}

void CollectionDetailViewController::splitViewDisplayModeDidChange() {
    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    // Put off to a later turn of the main queue, by which time the screen may be gone or its view
    // not loaded; both are checked before the table is touched.
    platform::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen || !screen->isViewLoaded()) return;
        if (screen->footerView)
            if (auto cards = screen->footerView->footerCollectionView()) cards->collectionViewLayout()->invalidateLayout();
        screen->listView()->reloadData();
    });
}

// ---- Analytics and description ---------------------------------------------------------------------

std::string CollectionDetailViewController::productAnalyticsStateName() const { return AnalyticsStateName; }

platform::Dictionary CollectionDetailViewController::productAnalyticsMetaData() const {
    auto metaData = ProductAnalyticsScreen::productAnalyticsMetaData();
    // Stays empty when there is no header, no label or no text, so the page title key is present
    // in every case.
    std::string title;
    if (headerView)
        if (auto label = headerView->collectionTitleLabel()) title = label->text().value_or("");
    metaData.set(PageTitleKey, platform::Value(title));
    return metaData;
}

std::string CollectionDetailViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    if (!recommendationType) return line;
    switch (*recommendationType) {
        case RecommendationType::Collection: line += " collection"; break;
        case RecommendationType::ProgramTask: line += " task"; break;
        case RecommendationType::ProgramSublevel: line += " sublevel"; break;
    }
    // A section titled Basics with the header title Start, opened out, adds " [Basics | Start |
    // expanded]". A missing title leaves its place empty, so the fields keep their order.
    for (const auto& section : currentSections()) {
        line += " [" + section->title.value_or("") + " | " + section->sectionHeaderTitle().value_or("") + " | " +
                (section->isExpanded ? "expanded" : "collapsed") + "]";
    }
    return line;
}

}  // namespace zova
