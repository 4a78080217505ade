/*
 * Turns one guided-learning collection into a single-section list and keeps it current.
 * fetchSections reads the section records, and didFetchSections keeps them and makes the diffable
 * data source. After that, a refresh or a toggle recomputes the rows in memory and applies a new
 * snapshot. sectionsData is the raw input; learningPathDatasource, sections and progressText are
 * derived from it, and the snapshot is built from sections alone, so that one must be up to date
 * before makeSnapshot runs. A null dataSource means that there is no list yet, and the refresh,
 * the toggle and the row reload then return early.
 */
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"

namespace zova {

// ---- Items -------------------------------------------------------------------------------------

LearningPathViewController::LearningPathItem LearningPathViewController::LearningPathItem::group(const CollectionSection& section) {
    LearningPathItem item;
    item.title = section.title;
    item.isGroup = true;
    // A bare section ID such as "12" cannot collide with an entry's identifier, which has its
    // parts joined by dashes, as in "501-12-3".
    item.identifier = std::to_string(section.sectionID);
    return item;
}

LearningPathViewController::LearningPathItem LearningPathViewController::LearningPathItem::entry(
    const std::shared_ptr<ZOVAEntity>& entity, std::int64_t sectionID, bool isLastItem) {
    LearningPathItem item;
    item.title = std::to_string(entity->entityID);
    item.entity = entity;
    item.isLastItem = isLastItem;
    // Entity 501 in section 12 with index 3 gives "501-12-3". The section part keeps rows apart
    // when two sections list the same entity; an entity without an index is written with 0.
    item.identifier = std::to_string(entity->entityID) + "-" + std::to_string(sectionID) + "-" +
                      std::to_string(entity->index.value_or(0));
    return item;
}

bool operator==(const LearningPathViewController::LearningPathItem& a, const LearningPathViewController::LearningPathItem& b) {
    // Entities are compared by identifier, not by pointer or content, so a change of completion
    // alone leaves two rows equal. Two rows without an entity match here; a row with one and a row
    // without never do.
    const bool sameEntity = (!a.entity && !b.entity) || (a.entity && b.entity && a.entity->identifier == b.entity->identifier);
    // isLastItem counts too: an entry that becomes the last of its section because those after it
    // were hidden is a different row from the one shown before.
    return a.title == b.title && a.isGroup == b.isGroup && sameEntity && a.isLastItem == b.isLastItem &&
           a.identifier == b.identifier;
}

// ---- Creation ----------------------------------------------------------------------------------

LearningPathViewController::LearningPathViewController()
    : LearningPathViewController(std::make_shared<platform::GridLayout>()) {}

LearningPathViewController::LearningPathViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

LearningPathViewController::~LearningPathViewController() = default;

// shared_from_this needs a shared_ptr that already owns the screen, so this cannot be used from
// the constructor or on a screen made on the stack.
std::weak_ptr<LearningPathViewController> LearningPathViewController::weakSelf() {
    return std::static_pointer_cast<LearningPathViewController>(shared_from_this());
}

std::shared_ptr<LearnerPathDetailPresentationHandler> LearningPathViewController::activityPresentationController() {
    if (!presenter_) presenter_ = std::make_shared<LearnerPathDetailPresentationHandler>();
    return presenter_;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void LearningPathViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    const auto title = NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey);
    setTitle(title);
    auto item = navigationItem();
    item->setBackButtonTitle(title);
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    configureCollectionView();
    auto weak = weakSelf();
    badgesObservation_ = platform::NotificationCenter::defaultCenter().observe(
        NUVAchievementController::AchievementBadgesEarnedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            // Posted from any thread; the screen is only touched on the main one.
            auto reload = [weak] {
                if (auto screen = weak.lock()) screen->reloadDatasource();
            };
            // On the main thread the reload runs inside the post itself; from any other it is
            // queued. The weak pointer is locked only when the reload runs, so a screen closed in
            // the meantime is skipped.
            if (platform::isMainThread()) reload();
            else platform::DispatchQueue::main()->async(reload);
        });
    gridView()->setCollectionViewLayout(makeLayout());
    applyBackground();
}

void LearningPathViewController::configureCollectionView() {
    // The layouts come with the app's registrations; a screen made before them still finds its own.
    LearningPathGroupHeaderCell::registerLayout();
    auto grid = gridView();
    grid->registerCellResource(reuseIdentifier, LearningPathCell::LayoutName);
    grid->registerCellResource(GroupReuseIdentifier, LearningPathGroupHeaderCell::LayoutName);
    grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, HeaderReuseIdentifier,
                                        UpNextTitleSupplementaryView::LayoutName);
    grid->registerSupplementaryResource(platform::GridView::ElementKindSectionFooter, FooterReuseIdentifier,
                                        UpNextCompletedView::LayoutName);
}

void LearningPathViewController::applyBackground() {
    if (!isViewLoaded()) return;
    const auto traits = view()->traitCollection();
    const auto system = platform::SystemColor::systemBackground();
    platform::Color color = system;
    // A tablet squeezed to compact width keeps the system background. Everything else takes the
    // named colour, or the system one when that name resolves to nothing.
    const bool compactTablet = traits.userInterfaceIdiom == platform::UserInterfaceIdiom::Pad &&
                               traits.horizontalSizeClass == platform::SizeClass::Compact;
    if (!compactTablet) color = platform::Color::named("For You Background").value_or(system);
    gridView()->setBackgroundColor(color);
    view()->setBackgroundColor(color);
}

void LearningPathViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
    // Repeated on each appearance, so a position that moved while an entry was open is picked up
    // on return. The rows already shown stay until the reply arrives.
    fetchTruePosition();
}

void LearningPathViewController::viewDidLayoutSubviews() {
    platform::GridViewController::viewDidLayoutSubviews();
    auto grid = gridView();
    if (!grid) return;
    const double top = grid->adjustedContentInset().top;
    // A list resting at its top has an offset of minus the inset. If the inset grows from 0 to 88,
    // an offset of 0 matches the old inset and is moved to -88, which keeps the first row below
    // the bar. An offset of 40 does not match, so a list the learner has scrolled is left where it
    // is.
    if (lastTopInset_ && *lastTopInset_ != top && grid->contentOffset().y == -*lastTopInset_)
        grid->setContentOffset({grid->contentOffset().x, -top}, false);
    // Stored on the first layout as well, when there is no earlier inset to compare with.
    // refreshKeepingOffset takes a stored value as the sign that the list has been laid out.
    lastTopInset_ = top;
}

// Uses the grid without checking that the view is loaded, so both callers check isViewLoaded
// first. The background has to be chosen again because it depends on the idiom and the width
// class.
void LearningPathViewController::adaptToTraits() {
    configureSplitViewControllerDisplayModeButtonItem(*this);
    applyBackground();
    gridView()->collectionViewLayout()->invalidateLayout();
}

void LearningPathViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    if (isViewLoaded()) adaptToTraits();
}

void LearningPathViewController::viewWillTransitionToSize(platform::Size size,
                                                         const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::GridViewController::viewWillTransitionToSize(size, coordinator);
    auto weak = weakSelf();
    // The header is restyled along with the transition, while the background and the layout wait
    // for its end, when the new traits are in place.
    auto restyle = [weak] {
        if (auto screen = weak.lock()) screen->refreshUpNextHeader();
    };
    auto after = [weak] {
        auto screen = weak.lock();
        if (screen && screen->isViewLoaded()) screen->adaptToTraits();
    };
    // Without a coordinator, or when it does not take the animation, both steps run at once in the
    // same order, so the size change is still followed up.
    if (!coordinator || !coordinator->animateAlongsideTransition([restyle](const platform::TransitionCoordinator&) { restyle(); },
                                                                 [after](const platform::TransitionCoordinator&) { after(); })) {
        restyle();
        after();
    }
}

// ---- Loading -----------------------------------------------------------------------------------

void LearningPathViewController::fetchSections(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    // Kept before anything is read: the sections are answered before this method returns, and
    // rebuildDatasource then already takes the true position from this collection. Taps and
    // fetchTruePosition get their IDs from it too.
    learningPathCollection = collection;
    auto metaData = collection ? collection->guidedLearningMetaData() : nullptr;
    if (!metaData) return;
    auto records = metaData->guidedLearningSections().objects();
    // Without sections there is no list at all: no header, nothing to refresh or toggle.
    if (records.empty()) return;
    auto weak = weakSelf();
    // Every section, the empty ones too: a module folds into the section before it by position.
    (void)NUVGuidedLearningSection::fetchSections(records, true, [weak](const SectionsData& fetched) {
        if (auto screen = weak.lock()) screen->didFetchSections(fetched);
    });
}

void LearningPathViewController::didFetchSections(SectionsData fetched) {
    sectionsData = std::move(fetched);
    // Has to come before makeSnapshot below, which reads the sections computed here.
    rebuildDatasource();
    auto grid = gridView();
    auto weak = weakSelf();
    // The screen owns the data source and the data source owns these closures, so a strong capture
    // would form a cycle and neither would be freed. Once the screen is gone they answer null.
    dataSource = DataSource::make(grid, [weak](platform::GridView& g, const platform::IndexPath& path, const LearningPathItem& item) {
        auto screen = weak.lock();
        return screen ? screen->cellProvider(g, path, item) : nullptr;
    });
    dataSource->supplementaryViewProvider = [weak](platform::GridView& g, const std::string& kind, const platform::IndexPath& path) {
        auto screen = weak.lock();
        return screen ? screen->supplementaryViewProvider(g, kind, path) : nullptr;
    };
    // The header is looked up among the grid's views, so it is restyled only after the snapshot
    // has been applied. The first fill is not animated.
    dataSource->apply(makeSnapshot(), false, [weak] {
        if (auto screen = weak.lock()) screen->refreshUpNextHeader();
    });
}

void LearningPathViewController::rebuildDatasource() {
    if (!sectionsData) return;
    // Recomputes all derived state from the raw sections. The position is read from the collection
    // anew each time, because a fetch may have changed the stored one since the last rebuild. Only
    // sections depends on the hide flag; the progress text is asked for without it.
    learningPathDatasource = LearningDatasource::makeSections(
        *sectionsData, learningPathCollection ? truePositionOf(*learningPathCollection) : std::nullopt);
    sections = learningPathDatasource->sections(shouldHideCompletedEntities);
    progressText = learningPathDatasource->progressText();
}

std::optional<platform::Value> LearningPathViewController::truePositionOf(const NUVGuidedLearningUserData& collection) {
    const auto& stored = collection.truePosition();
    if (stored && stored->isDictionary()) return stored;
    return std::nullopt;
}

std::vector<LearningPathViewController::LearningPathItem> LearningPathViewController::makeItems() const {
    std::vector<LearningPathItem> items;
    if (!sections) return items;
    std::unordered_set<std::int64_t> seen;
    for (const auto& section : *sections) {
        if (!section) continue;
        // Two sections of one ID would make two equal rows, which no snapshot holds.
        if (!seen.insert(section->sectionID).second) {
            platform::Log::error("programs", "learning path section " + std::to_string(section->sectionID) +
                                                 " listed twice: the first kept");
            continue;
        }
        // A section whose entities are missing or empty still gets its title row.
        items.push_back(LearningPathItem::group(*section));
        // Since one branch is a fresh empty list, the expression yields a temporary, and the const
        // reference keeps it alive to the end of this round of the loop.
        const auto& entries = section->entities ? *section->entities : CollectionSection::Entries{};
        // The last entry is told by position: with three entries, i = 2 gives 3 == 3.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]) items.push_back(LearningPathItem::entry(entries[i], section->sectionID, i + 1 == entries.size()));
    }
    return items;
}

LearningPathViewController::Snapshot LearningPathViewController::makeSnapshot() const {
    Snapshot snapshot;
    snapshot.appendSections({Section::Main});
    snapshot.appendItems(makeItems(), Section::Main);
    // The header's texts and whether the footer shows follow the rows.
    snapshot.reloadSections({Section::Main});
    return snapshot;
}

// ---- True position -----------------------------------------------------------------------------

void LearningPathViewController::fetchTruePosition() {
    auto metaData = learningPathCollection ? learningPathCollection->guidedLearningMetaData() : nullptr;
    // 0 stands in when the collection, its metadata or the ID is missing. The call is made all the
    // same, as the refresh is reached only through its reply.
    const std::int64_t principalID = metaData ? metaData->principalID().value_or(0) : 0;
    auto weak = weakSelf();
    // The reply hops to the main queue whatever thread it comes on, because the refresh touches
    // the grid.
    NUVLearnNetworkService::fetchLearningPathTruePosition({principalID}, [weak](const std::optional<platform::Error>&) {
        // A failure is not shown: the stored position is used as after a success.
        platform::DispatchQueue::main()->async([weak] {
            if (auto screen = weak.lock()) screen->refreshKeepingOffset();
        });
    });
}

// Does not rebuild the rows itself: they change when the reply to this request reaches
// refreshKeepingOffset.
void LearningPathViewController::reloadDatasource() { fetchTruePosition(); }

void LearningPathViewController::refreshKeepingOffset() {
    // Nothing to refresh before the sections made a list.
    if (!dataSource) return;
    rebuildDatasource();
    auto grid = gridView();
    // Kept as the distance scrolled from the top: the bars' inset may arrive in between (the
    // first refresh can start before the screen is in its window), and a raw offset of 0 would
    // then put the first rows under the navigation bar.
    const auto offset = grid->contentOffset();
    // Before the list's first layout its offset means nothing yet: it starts at the top.
    const double scrolled = lastTopInset_ ? offset.y + grid->adjustedContentInset().top : 0;
    std::weak_ptr<platform::GridView> weakGrid = grid;
    dataSource->apply(makeSnapshot(), false, [weakGrid, offset, scrolled] {
        if (auto g = weakGrid.lock()) g->setContentOffset({offset.x, scrolled - g->adjustedContentInset().top}, false);
    });
}

// ---- Hiding completed entries ------------------------------------------------------------------

std::pair<std::size_t, std::size_t> LearningPathViewController::entryCounts() const {
    std::size_t total = 0, completed = 0;
    if (!learningPathDatasource) return {0, 0};
    // Counts over allSections rather than the sections shown, so the result is the same whether
    // completed entries are hidden or not.
    for (const auto& section : learningPathDatasource->allSections()) {
        if (!section || !section->entities) continue;
        for (const auto& entry : *section->entities) {
            if (!entry) continue;
            ++total;
            if (entry->isCompleted) ++completed;
        }
    }
    return {total, completed};
}

void LearningPathViewController::toggleCompletedEntities() {
    // The toggle works on the list; before one exists there is nothing to show or hide.
    if (!dataSource || !learningPathDatasource) return;
    shouldHideCompletedEntities = !shouldHideCompletedEntities;
    // The hide flag only changes which sections are picked, so the existing learningPathDatasource
    // is asked again instead of being rebuilt; the progress text stays as it is.
    sections = learningPathDatasource->sections(shouldHideCompletedEntities);
    const auto [total, completed] = entryCounts();
    auto weak = weakSelf();
    auto restyle = [weak] {
        if (auto screen = weak.lock()) screen->refreshUpNextHeader();
    };
    // With 5 of 5 completed, hiding leaves the list empty and showing fills it again, so the rows
    // are swapped without animation. With 3 of 5, unfinished entries remain on screen and the
    // change is animated around them. A path without entries, 0 of 0, takes the first branch.
    if (total == completed) {
        // The footer shows exactly when the list is empty: the layout asks again.
        dataSource->apply(makeSnapshot(), false, restyle);
        gridView()->collectionViewLayout()->invalidateLayout();
    } else {
        dataSource->apply(makeSnapshot(), true, restyle);
    }
}

void LearningPathViewController::hideButtonPressed(const std::shared_ptr<platform::Button>&) { toggleCompletedEntities(); }

void LearningPathViewController::refreshUpNextHeader() {
    if (!isViewLoaded()) return;
    // The cast gives null when the grid has no header to hand out or it is of another class;
    // nothing is restyled then.
    auto header = std::dynamic_pointer_cast<UpNextTitleSupplementaryView>(
        gridView()->supplementaryView(platform::GridView::ElementKindSectionHeader, platform::IndexPath::forItem(0, 0)));
    if (header) header->updateLayout();
}

void LearningPathViewController::reloadItem(const std::string& identifier) {
    if (!dataSource) return;
    // Starts from the snapshot on screen instead of makeSnapshot, so the order and choice of rows
    // stay as they are and just this one is drawn again. The search ends at the first match.
    auto snapshot = dataSource->snapshot();
    for (const auto& item : snapshot.itemIdentifiers()) {
        if (item.identifier != identifier) continue;
        snapshot.reloadItems({item});
        dataSource->apply(snapshot, true);
        return;
    }
}

// ---- Description -------------------------------------------------------------------------------

std::string LearningPathViewController::describeLine() const {
    // For collection 42 before its list exists this adds " collection=42 hidingCompleted noList"
    // to the base text. A collection without an ID prints 0, and the progress part is left out
    // while there is no text.
    std::string line = platform::GridViewController::describeLine();
    if (learningPathCollection) line += " collection=" + std::to_string(learningPathCollection->guidedLearningID().value_or(0));
    line += shouldHideCompletedEntities ? " hidingCompleted" : " showingCompleted";
    if (progressText) line += " progress=\"" + *progressText + "\"";
    if (!dataSource) line += " noList";
    return line;
}

}  // namespace zova

std::size_t std::hash<zova::LearningPathViewController::LearningPathItem>::operator()(
    const zova::LearningPathViewController::LearningPathItem& item) const noexcept {
    // Each value hashed here is also compared by operator==, so equal rows hash alike, as hashed
    // containers require. Title and entity are left out, which can at worst cause a collision. A
    // field that equality ignores must not be added. The two constants only set rows apart by
    // their flags.
    return std::hash<std::string>()(item.identifier) ^ (item.isGroup ? 0x9e3779b9u : 0u) ^ (item.isLastItem ? 0x85ebca6bu : 0u);
}
