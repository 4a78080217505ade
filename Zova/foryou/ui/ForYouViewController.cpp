/*
 * Fills the For You grid from several stores and opens what the learner taps. Each appearance runs
 * the readers and applies a snapshot; the program and streak readers answer through callbacks and
 * apply it again. applySnapshot measures the entries, keeps their heights for sectionLayout and
 * rebuilds the sections from the fields, so a changed field shows only once it has run. Cells and
 * taps are then sorted by what the data source's item carries: an entity, a record, a program
 * index or none of these.
 */
#include "Zova/foryou/ui/ForYouViewController.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/foryou/ui/ForYouUpNextHeaderView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"
#include "Zova/programs/ui/journeys/StreakCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"

namespace zova {

namespace {

// The entry, program and task card estimates give the measuring cells their first frame and stand
// in when a cell can't be measured. The streak and header estimates go to the layout, which
// replaces them with the real size.
constexpr double forYouEstimatedEntryHeight = 96;
constexpr double forYouEstimatedStreakHeight = 140;
constexpr double forYouHeaderHeight = 56;
constexpr double forYouSectionSpacing = 16;
constexpr double forYouEstimatedProgramHeight = 180;
constexpr double forYouEstimatedTaskCardHeight = 96;

// Joins both ids, so 12 and 3 give "program-12-3"; a missing program or id counts as 0. The
// identifier is how the data source recognises a card from one snapshot to the next.
std::string forYouProgramIdentifier(const ProgramWithDetails& details) {
    auto program = details.program;
    return "program-" + std::to_string(program ? program->ulmarProgramID().value_or(0) : 0) + "-" +
           std::to_string(program ? program->storeTrelbyID().value_or(0) : 0);
}
// The prefix keeps a task and a sublevel with the same primary key apart, as "task-4" and
// "sublevel-4". A card that is not a sublevel is taken for a task.
std::string forYouTaskCardIdentifier(const std::shared_ptr<platform::ManagedObject>& card) {
    return (std::dynamic_pointer_cast<NUVProgramSublevel>(card) ? "sublevel-" : "task-") + std::to_string(card->objectID().primaryKey);
}

}  // namespace

ForYouViewController::ForYouViewController() : TabScreenController(TitleKey, false) {}

// For closures kept by the data source, the layout and the pending fetches, which must not keep
// the screen alive. It needs a screen already owned by a shared_ptr, so it can't be used in the
// constructor.
std::weak_ptr<ForYouViewController> ForYouViewController::weakSelf() {
    return std::static_pointer_cast<ForYouViewController>(shared_from_this());
}

// Made on first use and kept by the screen, so it outlives the tap that asked for it.
std::shared_ptr<LearnerPathDetailPresentationHandler> ForYouViewController::activityPresentationController() {
    if (!presenter_) presenter_ = std::make_shared<LearnerPathDetailPresentationHandler>();
    return presenter_;
}

void ForYouViewController::viewDidLoad() {
    TabScreenController::viewDidLoad();
    auto grid = collectionView();
    // This cell is registered under its layout name, and cellFor dequeues it by that name; the
    // other cells go by their reuse identifiers.
    grid->registerCellResource(LearningPathCell::LayoutName, LearningPathCell::LayoutName);
    grid->registerCellResource(StreakCell::ReuseIdentifier, StreakCell::LayoutName);
    grid->registerCellResource(ProgramsProgressCell::ReuseIdentifier, ProgramsProgressCell::LayoutName);
    grid->registerCellResource(ProgramTaskCollectionViewCell::ReuseIdentifier, ProgramTaskCollectionViewCell::LayoutName);
    grid->registerCellResource(KnowledgeBoostCell::ReuseIdentifier, KnowledgeBoostCell::LayoutName);
    grid->registerSupplementaryView<ForYouUpNextHeaderView>(platform::GridView::ElementKindSectionHeader, UpNextHeaderIdentifier);
    registerEventsHeader(*grid);
    // The layout is in place before the data source exists, which is why sectionLayout accepts a
    // null dataSource.
    grid->setCollectionViewLayout(makeLayout());
    grid->setDelegate(std::static_pointer_cast<ForYouViewController>(shared_from_this()));
    auto weak = weakSelf();
    dataSource = DataSource::make(grid, [weak](platform::GridView& g, const platform::IndexPath& path, const Item& item) {
        auto screen = weak.lock();
        return screen ? screen->cellFor(g, path, item) : nullptr;
    });
    // Events have a header of their own; any other section that asks for one gets the up-next
    // header. If the screen is gone or the dequeued view is of another class, an empty view is
    // returned, so the grid still gets one.
    dataSource->supplementaryViewProvider = [weak](platform::GridView& g, const std::string& kind,
                                                   const platform::IndexPath& path) -> std::shared_ptr<platform::ReusableView> {
        auto screen = weak.lock();
        if (screen && screen->dataSource && screen->dataSource->sectionIdentifier(path.section) == Section::Events)
            return screen->eventsHeaderFor(g, kind, path);
        auto header = std::dynamic_pointer_cast<ForYouUpNextHeaderView>(g.dequeueReusableSupplementaryView(kind, UpNextHeaderIdentifier, path));
        if (!screen || !header) return std::make_shared<platform::ReusableView>();
        // Set on each dequeue because headers are reused. The weak pointer keeps a header in the
        // screen's grid from holding the screen.
        header->setSeeAllHandler([weak] {
            if (auto s = weak.lock()) (void)s->showLearningPath();
        });
        return header;
    };
}

void ForYouViewController::viewWillAppear(bool animated) {
    TabScreenController::viewWillAppear(animated);
    // Read again at each appearance, since what the learner did on other screens may have changed
    // the stores.
    reloadContent();
}

void ForYouViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    TabScreenController::traitCollectionDidChange(previous);
    // The entries' heights follow the text size.
    if (isViewLoaded()) applySnapshot();
}

// ---- Content -----------------------------------------------------------------------------------

void ForYouViewController::reloadContent() {
    // Up next is filled before readUpNext returns, while the programs and the streak arrive in
    // callbacks. The snapshot at the end therefore shows what is at hand now, including the
    // programs and streak of the previous read, until the answers replace them.
    readUpNext();
    readStreak();
    readBoost();
    readPrograms();
    readEvents();
    applySnapshot();
}

void ForYouViewController::readPrograms() {
    // Without a learner nothing is fetched. Clearing the fields here is enough, as the snapshot at
    // the end of reloadContent drops their sections.
    if (!NUVAppSession::sharedSession().learnerID()) {
        programDetails.clear();
        programTaskCards.clear();
        return;
    }
    auto weak = weakSelf();
    NUVProgramPersistenceService::fetchProgramWithDetails(std::nullopt, std::nullopt, [weak](const std::vector<ProgramWithDetails>& programs) {
        // Answered on the main thread.
        auto screen = weak.lock();
        // The learner may have left before the answer came; there is nothing to update then.
        if (!screen) return;
        // The cards are derived from the same list and both are set before the snapshot, so
        // program indexes and cards belong to one answer.
        screen->programDetails = programs;
        screen->programTaskCards = programTaskCardsOf(programs);
        screen->applySnapshot();
    });
}

// Collects the cards program by program: first the tasks that need attention, then the current
// sublevel if it is visible and not completed. The result is in display order.
std::vector<std::shared_ptr<platform::ManagedObject>> ForYouViewController::programTaskCardsOf(const std::vector<ProgramWithDetails>& programs) {
    std::vector<std::shared_ptr<platform::ManagedObject>> cards;
    for (const auto& details : programs) {
        if (details.tasks)
            for (const auto& task : *details.tasks) {
                // Unset values count in the task's favour: no completed flag means still open, and
                // only an explicit false hides it.
                if (!task || task->completed().value_or(false) || task->isVisible() == std::optional<bool>(false)) continue;
                // A task that is both new and due soon still gives one card.
                if (task->isNew() || task->isDueSoon()) cards.push_back(task);
            }
        if (details.currentSublevel && details.currentSublevel->isVisibleAndNotCompleted()) cards.push_back(details.currentSublevel);
    }
    return cards;
}

void ForYouViewController::readUpNext() {
    // Emptied before any early return, so a missing learner, path or metadata leaves no entries
    // from the previous read.
    learningPath.reset();
    upNextEntries.clear();
    // Nothing to read before a learner signed in.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    learningPath = NUVLearnPersistentService::fetchLearningPath(NUVLearnPersistentService::store().mainObjectContext());
    auto metaData = learningPath ? learningPath->guidedLearningMetaData() : nullptr;
    if (!metaData) return;
    const auto infos = NUVGuidedLearningSection::fetchSections(metaData->guidedLearningSections().objects(), true);
    const auto path = LearningDatasource::makeSections(infos, LearningPathViewController::truePositionOf(*learningPath));
    for (const auto& section : path.allSections()) {
        if (!section || !section->entities) continue;
        // Takes open entries in path order, across section borders. If the first section has one
        // left, the following sections supply the rest, and the walk ends as soon as UpNextCount
        // is reached. Fewer open entries simply give a shorter list.
        for (const auto& entry : *section->entities) {
            if (!entry || entry->isCompleted) continue;
            upNextEntries.push_back(entry);
            if (upNextEntries.size() == UpNextCount) return;
        }
    }
}

void ForYouViewController::readStreak() {
    // As with the programs, signing out clears the card at once instead of waiting for an answer.
    if (!NUVAppSession::sharedSession().learnerID()) {
        weeklyStreak.reset();
        streakLevel.reset();
        return;
    }
    auto weak = weakSelf();
    NUVStreaksPersistentService::fetchWeeklyStreaks([weak](const std::shared_ptr<NUVWeeklyStreak>& streak) {
        // Answered on the main context's queue, the main one.
        auto screen = weak.lock();
        if (!screen) return;
        // The level is replaced along with its streak, so an answer without a streak clears both
        // and the section disappears.
        screen->weeklyStreak = streak;
        screen->streakLevel =
            streak ? NUVStreaksPersistentService::fetchStreakLevelForStreak(streak, NUVStreaksPersistentService::store().mainObjectContext())
                   : nullptr;
        screen->applySnapshot();
    });
}

// Measures with a cell of its own that never enters the grid: the width is required and the height
// is left free. The result is at least 1, so the absolute heights in the layout stay positive.
double ForYouViewController::measuredEntryHeight(const std::shared_ptr<ZOVAEntity>& entry, double width) {
    auto cell = LearningPathCell::loadFromLayout();
    // Before the grid has been laid out its width is 0, and the estimate is used.
    if (!cell || !entry || width <= 0) return forYouEstimatedEntryHeight;
    // These two settings must match those in cellFor and come before configure, or the height
    // would be measured for a row that looks different from the one shown.
    cell->cellType = LearningPathCell::CellType::ForYou;
    cell->shouldHideNumberLabel = true;
    cell->configure(entry);
    // Laid out at the real width first, so that wrapping text has its line breaks before the
    // fitting size is asked for.
    cell->setFrame({0, 0, width, forYouEstimatedEntryHeight});
    cell->layoutIfNeeded();
    const auto size = cell->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                    platform::LayoutPriority::FittingSizeLevel);
    return std::max(1.0, size.height);
}

// Expects the width of the card, not of the grid, as the cards stand inset from both sides.
double ForYouViewController::measuredProgramHeight(const ProgramWithDetails& details, double width) {
    auto cell = ProgramsProgressCell::loadFromLayout();
    if (!cell || width <= 0) return forYouEstimatedProgramHeight;
    cell->configure(details);
    cell->setFrame({0, 0, width, forYouEstimatedProgramHeight});
    cell->layoutIfNeeded();
    const auto size = cell->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                    platform::LayoutPriority::FittingSizeLevel);
    return std::max(1.0, size.height);
}

double ForYouViewController::measuredTaskCardHeight(const std::shared_ptr<platform::ManagedObject>& card, double width,
                                                    const platform::TraitCollection& traits) {
    auto cell = ProgramTaskCollectionViewCell::loadFromLayout();
    if (!cell || !card || width <= 0) return forYouEstimatedTaskCardHeight;
    if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(card)) cell->configureTask(task);
    else if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(card)) cell->configureDueSoon(sublevel);
    // cellFor's cards go through the same call, so the arrangement measured here is the one shown
    // for these traits.
    cell->updateLayout(traits);
    cell->setFrame({0, 0, width, forYouEstimatedTaskCardHeight});
    cell->layoutIfNeeded();
    const auto size = cell->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                    platform::LayoutPriority::FittingSizeLevel);
    return std::max(1.0, size.height);
}

// Rebuilds everything from the fields, so a reader can call it after changing its own part without
// knowing about the others. Sections appear in the order they are appended here, and one without
// content is left out. Before viewDidLoad has made the data source it does nothing.
void ForYouViewController::applySnapshot() {
    if (!dataSource) return;
    const double width = collectionView()->bounds().width();
    // All heights are measured before the snapshot is applied, because sectionLayout reads them by
    // position: the third height belongs to the third entry. Each list is therefore cleared and
    // refilled in the order its items are added below.
    entryHeights_.clear();
    for (const auto& entry : upNextEntries) entryHeights_.push_back(measuredEntryHeight(entry, width));
    programHeights_.clear();
    // Takes off the same two side insets that sectionLayout puts around the program cards, so the
    // measured width is the shown one.
    for (const auto& details : programDetails) programHeights_.push_back(measuredProgramHeight(details, width - 2 * SideInset));
    taskCardHeights_.clear();
    for (const auto& card : programTaskCards) taskCardHeights_.push_back(measuredTaskCardHeight(card, width, view()->traitCollection()));
    platform::DiffableSnapshot<Section, Item> snapshot;
    if (!upNextEntries.empty()) {
        snapshot.appendSections({Section::UpNext});
        std::vector<Item> items;
        // An item's fields are its identifier, entity, record and program index. Up-next entries
        // fill the entity, task cards the record and programs the index, which is how cellFor and
        // didSelectItem tell them apart.
        for (const auto& entry : upNextEntries) items.push_back({entry->identifier, entry, nullptr, std::nullopt});
        snapshot.appendItems(items, Section::UpNext);
        // The cells show the store's state now: saved, completed and progress marks.
        snapshot.reconfigureItems(items);
    }
    // Its See All reads the events when tapped.
    if (hasEvents) {
        snapshot.appendSections({Section::Events});
        const auto items = eventItems(width);
        snapshot.appendItems(items, Section::Events);
        snapshot.reconfigureItems(items);
    }
    if (!programDetails.empty()) {
        snapshot.appendSections({Section::Programs});
        std::vector<Item> items;
        // The item holds a position in programDetails, not the details, so it is valid only with
        // the list this snapshot was built from.
        for (std::size_t i = 0; i < programDetails.size(); ++i) items.push_back({forYouProgramIdentifier(programDetails[i]), nullptr, nullptr, i});
        snapshot.appendItems(items, Section::Programs);
        snapshot.reconfigureItems(items);
    }
    if (!programTaskCards.empty()) {
        snapshot.appendSections({Section::ProgramTasks});
        std::vector<Item> items;
        for (const auto& card : programTaskCards) items.push_back({forYouTaskCardIdentifier(card), nullptr, card, std::nullopt});
        snapshot.appendItems(items, Section::ProgramTasks);
        snapshot.reconfigureItems(items);
    }
    if (weeklyStreak) {
        snapshot.appendSections({Section::Streak});
        snapshot.appendItems({Item{StreakItemIdentifier, nullptr, nullptr, std::nullopt}}, Section::Streak);
        // The streak item is identical every time, so without this the data source would see no
        // change and keep the old count on the card.
        snapshot.reconfigureItems({Item{StreakItemIdentifier, nullptr, nullptr, std::nullopt}});
    }
    if (auto item = boostItem()) {
        snapshot.appendSections({Section::KnowledgeBoost});
        snapshot.appendItems({*item}, Section::KnowledgeBoost);
        // Unlike the other sections, this card is configured again only when flagged, so a
        // snapshot applied for other content leaves its present state alone. The flag is spent
        // once used.
        if (boostNeedsConfigure_) snapshot.reconfigureItems({*item});
        boostNeedsConfigure_ = false;
    }
    dataSource->apply(snapshot, false);
    // An entry can keep its identifier and still change height, for example with a larger text
    // size. The data source sees no difference then, so the layout is told to read the new
    // heights.
    collectionView()->collectionViewLayout()->invalidateLayout();
}

// Serves two sections: an item with a program index gets a progress card, and one with a record
// gets a task card.
std::shared_ptr<platform::GridCell> ForYouViewController::programCellFor(platform::GridView& grid, const platform::IndexPath& path,
                                                                         const Item& item) {
    if (item.program) {
        auto cell = grid.dequeueReusableCell(ProgramsProgressCell::ReuseIdentifier, path);
        // The index is checked because programDetails may have been replaced since the item was
        // made.
        if (auto card = std::dynamic_pointer_cast<ProgramsProgressCell>(cell); card && *item.program < programDetails.size())
            card->configure(programDetails[*item.program]);
        return cell;
    }
    auto cell = grid.dequeueReusableCell(ProgramTaskCollectionViewCell::ReuseIdentifier, path);
    auto card = std::dynamic_pointer_cast<ProgramTaskCollectionViewCell>(cell);
    if (!card) return cell;
    if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(item.record)) card->configureTask(task);
    else if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(item.record)) card->configureDueSoon(sublevel);
    // Done after configuring, in the same order as in measuredTaskCardHeight.
    card->updateLayout(view()->traitCollection());
    // The last card has no line below it: of three cards, item 2 gives 2 + 1 == 3 and hides it. It
    // is set either way, as a reused cell may come with its line hidden.
    if (auto line = card->separatorView()) line->setHidden(path.item() + 1 == programTaskCards.size());
    return cell;
}

std::shared_ptr<platform::GridCell> ForYouViewController::cellFor(platform::GridView& grid, const platform::IndexPath& path,
                                                                  const Item& item) {
    // The order matters. An event also carries a record, so it has to be claimed here before the
    // test for records would send it to programCellFor. After the boost and the programs, an item
    // without an entity can only be the streak.
    if (auto row = eventRowFor(grid, path, item)) return row;
    if (auto card = boostCardFor(grid, path, item)) return card;
    if (item.program || item.record) return programCellFor(grid, path, item);
    if (!item.entity) {
        auto cell = grid.dequeueReusableCell(StreakCell::ReuseIdentifier, path);
        // The streak is read from the screen's fields, since its item carries nothing but an
        // identifier.
        if (auto streak = std::dynamic_pointer_cast<StreakCell>(cell); streak && weeklyStreak) streak->configure(weeklyStreak, streakLevel);
        return cell;
    }
    auto cell = grid.dequeueReusableCell(LearningPathCell::LayoutName, path);
    auto row = std::dynamic_pointer_cast<LearningPathCell>(cell);
    if (!row) return cell;
    // Set before configure, as in measuredEntryHeight, so the row comes out at the height measured
    // for it.
    row->cellType = LearningPathCell::CellType::ForYou;
    if (auto number = row->numberLabel()) number->setHidden(true);
    if (auto spacer = row->numberLabelSpacer()) spacer->setHidden(true);
    row->shouldHideNumberLabel = true;
    row->configure(item.entity);
    // Hides the line under the last entry and shows it under the others, whatever state the reused
    // row was in.
    if (auto line = row->separatorLine()) line->setHidden(path.item() + 1 == upNextEntries.size());
    return cell;
}

// ---- Layout ------------------------------------------------------------------------------------

std::shared_ptr<platform::CompositionalLayout> ForYouViewController::makeLayout() {
    auto weak = weakSelf();
    return std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t section, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            // The layout may be asked for a section after the screen is gone; it then gets none.
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->sectionLayout(section, environment);
        });
}

std::optional<platform::LayoutSection> ForYouViewController::sectionLayout(std::size_t index, const platform::LayoutEnvironment&) {
    using platform::LayoutDimension;
    // An index alone doesn't tell the section, because empty ones are left out: without up next
    // and events, the programs are section 0. The data source knows what the applied snapshot has
    // there.
    auto kind = dataSource ? dataSource->sectionIdentifier(index) : std::nullopt;
    if (kind == Section::Events) return eventsSectionLayout();
    const bool programs = kind == Section::Programs && !programHeights_.empty();
    // The check for empty heights also protects the total below, where size() - 1 on an empty list
    // would wrap to a huge number.
    if (programs || (kind == Section::ProgramTasks && !taskCardHeights_.empty())) {
        const auto& heights = programs ? programHeights_ : taskCardHeights_;
        const double spacing = programs ? ProgramCardSpacing : 0;
        std::vector<platform::LayoutElement> rows;
        for (double height : heights)
            rows.emplace_back(platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(height)}));
        // There is one gap fewer than there are rows: heights of 100, 120 and 80 give 300 plus two
        // spacings. The group has an absolute height, so it must cover its rows and gaps exactly.
        const double total = std::accumulate(heights.begin(), heights.end(), 0.0) + spacing * double(heights.size() - 1);
        auto group = platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(total)}, std::move(rows));
        group.interItemSpacing = spacing;
        platform::LayoutSection section(std::move(group));
        // The progress cards stand inset as cards; the task cards run the list's width with their own insets.
        section.contentInsets = programs ? platform::EdgeInsets{forYouSectionSpacing, SideInset, 0, SideInset}
                                         : platform::EdgeInsets{forYouSectionSpacing, 0, 0, 0};
        return section;
    }
    if (kind == Section::UpNext && !entryHeights_.empty()) {
        std::vector<platform::LayoutElement> rows;
        for (double height : entryHeights_)
            rows.emplace_back(platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(height)}));
        // The rows touch each other, so the group is just their sum: 90, 110 and 96 give 296.
        const double total = std::accumulate(entryHeights_.begin(), entryHeights_.end(), 0.0);
        platform::LayoutSection section(
            platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(total)}, std::move(rows)));
        // The height is an estimate because the title wraps and grows with the text size; the
        // header's own constraints settle it.
        section.boundarySupplementaryItems.push_back(
            {{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(forYouHeaderHeight)},
             platform::GridView::ElementKindSectionHeader,
             platform::BoundarySupplementaryItem::Alignment::Top,
             {},
             1});
        section.contentInsets = {0, 0, forYouSectionSpacing, 0};
        return section;
    }
    // The streak card sizes itself.
    platform::LayoutItem card = platform::LayoutItem::withSize(
        {LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(forYouEstimatedStreakHeight)});
    // Reached by the streak and the knowledge boost, and also by a section that is unknown or has
    // no measured heights yet.
    platform::LayoutSection section(
        platform::LayoutGroup::vertical({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(forYouEstimatedStreakHeight)}, {card}));
    section.contentInsets = {forYouSectionSpacing, SideInset, forYouSectionSpacing, SideInset};
    return section;
}

// ---- Taps --------------------------------------------------------------------------------------

bool ForYouViewController::shouldHighlightItem(platform::GridView&, const platform::IndexPath& path) {
    auto item = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    // The streak card has none of these, so it does not highlight, in line with didSelectItem,
    // which does nothing for it.
    return item && (item->entity || item->record || item->program || isBoostItem(*item));
}

// Created on first use and then shared by the task and sublevel taps.
std::shared_ptr<ActivityDetailPresentationController> ForYouViewController::router() {
    if (!router_) router_ = std::make_shared<ActivityDetailPresentationController>();
    return router_;
}

// With regular width the dashboard is pushed on the tab's own stack; otherwise it is presented
// over it in a new navigation controller. Null means that nothing was shown, for want of a screen
// or of a navigation controller.
std::shared_ptr<platform::ViewController> ForYouViewController::showProgramDashboard(const ProgramWithDetails& details) {
    auto navigation = navigationController();
    auto screen = ContentScreenHooks::makeProgramDashboard(details);
    if (!screen || !navigation) return nullptr;
    if (view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular) navigation->pushViewController(screen, true);
    else navigation->present(platform::NavigationController::withRoot(screen), true);
    return screen;
}

void ForYouViewController::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    // Done first, so every return below leaves the item deselected.
    grid.deselectItem(path, true);
    auto item = dataSource ? dataSource->itemIdentifier(path) : std::nullopt;
    if (!item) return;
    if (isBoostItem(*item)) {
        (void)openKnowledgeBoost();
        return;
    }
    if (item->program) {
        // Checked as in programCellFor, in case the list has changed since the snapshot.
        if (*item->program < programDetails.size()) (void)showProgramDashboard(programDetails[*item->program]);
        return;
    }
    // The class of the record decides where the tap goes. Casting a null record gives null, so an
    // up-next entry passes all three casts and is opened through its entity below.
    if (auto event = std::dynamic_pointer_cast<NUVTrainingEvent>(item->record)) return openEvent(event);
    if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(item->record)) return router()->presentTask(task, navigationController());
    if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(item->record))
        return router()->presentSublevel(sublevel, navigationController());
    if (!item->entity) return;
    activityPresentationController()->presentContentLocked(item->entity, navigationController(), EventFrom, 0);
}

// Opens the path that readUpNext last stored, so it gives null before a learner has one. The
// return value is the pushed screen.
std::shared_ptr<LearningPathViewController> ForYouViewController::showLearningPath() {
    auto navigation = navigationController();
    if (!learningPath || !navigation) return nullptr;
    auto screen = std::make_shared<LearningPathViewController>(std::make_shared<platform::GridLayout>());
    // Fetched before the push, so the sections have been asked for by the time the screen comes
    // up.
    screen->fetchSections(learningPath);
    navigation->pushViewController(screen, true);
    return screen;
}

std::string ForYouViewController::describeLine() const {
    std::string line = TabScreenController::describeLine();
    // The counts are written even when they are 0, while the streak and the boost appear only when
    // there is one. An example is "programs=2 programTasks=3 upNext=0 events=0 streak=5".
    line += " programs=" + std::to_string(programDetails.size()) + " programTasks=" + std::to_string(programTaskCards.size());
    line += " upNext=" + std::to_string(upNextEntries.size());
    line += " events=" + std::to_string(forYouEvents.size());
    if (weeklyStreak) line += " streak=" + std::to_string(weeklyStreak->count().value_or(0));
    if (boost) line += " boost=" + std::to_string(boost->boostID().value_or(0));
    return line;
}

}  // namespace zova
