// What a tap on each kind of dashboard row opens (a pushed collection or task list, the entity
// router with its three entries, or only a deselection), rows holding records the store deleted,
// and the journey and history sheets of the two action rows, with and without a navigation
// controller around the dashboard.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/diffable/DiffableSnapshot.hpp"
#include "Platform/ui/lists/grid/CellAccessory.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardCells.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace dashboardscreentest {
namespace {

using Cell = ProgramDashboardViewControllerV2::ProgramCellIdentifier;
using zova::ActivityEntityInfo;
using zova::NUVActivityType;
using zova::NUVProgramTask;
using zova::ProgramActivityDetail;
using zova::ProgramMoreResources;
using zova::ProgramSectionStatus;
using zovatest::ProgramDashboardRoutes;
using Tasks = std::vector<std::shared_ptr<NUVProgramTask>>;

// The fixtures' day: 2026-07-15 16:00 UTC.
constexpr double FixtureNow = 1'784'131'200;

// Builds a row by hand, so each test can combine kind, flags, record and entity freely, also in
// ways the fixtures do not offer. The name is fixed to "Row", which differs from the task titles
// set in these tests and so shows where a cell took its title from.
ProgramActivityDetail activityRow(const NUVActivityType& kind, bool completed, bool locked,
                                  std::shared_ptr<platform::ManagedObject> object = nullptr,
                                  std::optional<platform::Dictionary> entity = std::nullopt) {
    ProgramActivityDetail row;
    row.activityName = "Row";
    row.isCompleted = completed;
    row.isLocked = locked;
    row.managedObject = std::move(object);
    row.entity = std::move(entity);
    row.activityType = kind;
    return row;
}

// Takes the base type on purpose: a test can then place a record of the wrong class, or a deleted
// one, in a further-resource row.
ProgramMoreResources resourceOf(std::shared_ptr<platform::ManagedObject> entity) {
    ProgramMoreResources resource;
    resource.title = "Further";
    resource.entity = std::move(entity);
    return resource;
}

// What one tap did.
struct Effect {
    std::string pushed;  // the class on top after the tap, when the tap pushed
    // Null when no collection was opened, but also when a collection opened without a task, so it
    // has to be read together with pushed.
    std::shared_ptr<NUVProgramTask> task;
    // Empty when no task list was opened; a list that opened without tasks holds an empty vector
    // instead.
    std::optional<Tasks> listed;
    std::vector<ActivityEntityInfo> routed;
    bool stillSelected = false;
};

class DashboardSelectionTest : public DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        // The clock is pinned to the fixtures' day before a test makes its screen, so whatever
        // depends on the current date comes out the same on each run.
        platform::Clock::shared().set(platform::Date{FixtureNow});
        useDashboardFixtures();
        zova::installCollectionScreenHooks();
        // Forces a reachable network so that the outcome of a tap does not hang on the machine
        // running the tests. The manager is shared, which is why TearDown has to lift the
        // override.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        // Collects what the dashboard hands to the entity router, in order of arrival. The
        // callback holds a bare this, so it must not run after the fixture is gone.
        ProgramDashboardViewControllerV2::entityInfoCapture().observe(
            "", [this](platform::Object&, const ActivityEntityInfo& info) { routed_.push_back(info); });
    }
    void TearDown() override {
        // An empty status ends the override, so that the forced Wi-Fi does not leak into tests
        // that run later in the same process.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        DashboardScreenTest::TearDown();
    }

    // Returns a dashboard that is pushed and has finished loading. The wait is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value, so callers get the screen even
    // when it did not come to rest.
    std::shared_ptr<ProgramDashboardViewControllerV2> open() {
        auto screen = makeScreen(true, ProgramDashboardRoutes::MonthlyProgramID, ProgramDashboardRoutes::StoreID);
        push(screen);
        EXPECT_TRUE(quiet(screen));
        return screen;
    }

    // Back to the dashboard with nothing presented and nothing routed yet.
    void reset(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen) {
        // A sheet left by the previous tap goes first, then whatever was pushed, with the run loop
        // drained after each step so that the two transitions do not overlap.
        if (navigation->presentedViewController()) navigation->dismiss(false);
        driver->runUntilIdle();
        navigation->popToViewController(screen, false);
        driver->runUntilIdle();
        settle();
        // Cleared last, after everything has settled, so that an info arriving late from the
        // previous tap is not counted for the next one.
        routed_.clear();
    }

    // The dashboard showing only `row` in a section of `kind`; then a tap on it.
    Effect tapOnly(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen, SectionKind kind, const Cell& row) {
        reset(screen);
        // The snapshot replaces the dashboard's whole content, so the row is item 0 of section 0
        // whatever its kind of section, and the fixed path below finds it.
        platform::DiffableSnapshot<SectionKind, Cell> snapshot;
        snapshot.appendSections({kind});
        snapshot.appendItems({row}, kind);
        screen->dataSource->apply(snapshot, false);
        driver->settle();
        // Layout is forced because the grid view can return a cell only for an item it has already
        // laid out.
        screen->view()->layoutIfNeeded();
        const auto path = platform::IndexPath::forItem(0, 0);
        auto cell = screen->gridView()->cellForItem(path);
        Effect effect;
        EXPECT_TRUE(cell) << "no cell for the row";
        // EXPECT does not stop the function, so this guard keeps the tap off a null cell. The
        // effect returned looks like "nothing happened", but the test has already failed by then.
        if (!cell) return effect;
        EXPECT_TRUE(driver->tap(cell)) << driver->lastFailure();
        driver->runUntilIdle();
        settle();
        // Read after the run loop is idle, so a deselection made while handling the tap has taken
        // place and a selection that remains was really left standing.
        const auto selected = screen->gridView()->indexPathsForSelectedItems();
        effect.stillSelected = std::find(selected.begin(), selected.end(), path) != selected.end();
        auto top = navigation->topViewController();
        // Any other controller on top counts as pushed, since reset() had put the dashboard there
        // before the tap. The casts then pick up details only from the two classes the tests know.
        if (top != screen) {
            effect.pushed = std::string(top->className());
            if (auto collection = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(top)) effect.task = collection->task;
            if (auto list = std::dynamic_pointer_cast<zova::TaskListViewController>(top)) effect.listed = list->tasks;
        }
        // Copied into the result because the next reset() empties routed_.
        effect.routed = routed_;
        return effect;
    }

    // A task of the program that the store then deletes (the row keeps the object).
    std::shared_ptr<NUVProgramTask> deletedTask() {
        auto context = store_->mainObjectContext();
        auto task = context->insert<NUVProgramTask>();
        EXPECT_TRUE(task);
        if (!task) return task;
        task->setTitle(std::string("Gone"));
        // Saved once before the deletion so that the store really held the task, and again
        // afterwards so that the deletion is committed and not just pending.
        EXPECT_TRUE(context->save());
        context->deleteObject(task);
        EXPECT_TRUE(context->save());
        EXPECT_TRUE(task->isDeleted());
        // The shared pointer keeps the object alive after its record is gone, which is the state a
        // row is in when it outlasts its source.
        return task;
    }

    // Taps the button of the action row titled by the key (scrolled into view first).
    bool tapAction(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen, const char* key) {
        const auto title = zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key);
        const auto snapshot = screen->dataSource->snapshot();
        // Walks all sections because the test does not assume where the action row sits. It is
        // matched by its localized title, the same text the button is then looked up by.
        for (const auto& kind : snapshot.sectionIdentifiers())
            for (const auto& item : snapshot.itemIdentifiers(kind))
                if (item.kind() == Cell::Case::programActionCell && item.action()->actionName == title)
                    if (auto path = screen->dataSource->indexPath(item))
                        screen->gridView()->scrollToItem(*path, platform::ScrollPosition::CenteredVertically, false);
        // The scroll must settle first, since a row outside the visible area may have no cell yet
        // and findByText would then miss its button.
        driver->settle();
        auto button = driver->findByText(title);
        if (!button || !driver->tap(button)) {
            ADD_FAILURE() << "no action row " << title << ": " << driver->lastFailure();
            return false;
        }
        driver->runUntilIdle();
        settle();
        return true;
    }
    // The root of the navigation controller presented on top, as a T.
    template <class T>
    std::shared_ptr<T> presentedRoot() {
        // Yields null when nothing is presented, when the sheet is no navigation controller or an
        // empty one, and when its root is of another class. One ASSERT on the result therefore
        // covers all these cases.
        auto sheet = std::dynamic_pointer_cast<NavigationController>(driver->presented().controller);
        if (!sheet || sheet->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(sheet->viewControllers().front());
    }
    void dismissSheet() {
        auto sheet = driver->presented().controller;
        // Asks the sheet for its presenter instead of assuming the fixture's navigation
        // controller, so this also works when the dashboard is the window's root. With no sheet up
        // it only drains the run loop.
        auto presenter = sheet ? sheet->presentingViewController() : nullptr;
        if (presenter) presenter->dismiss(false);
        driver->runUntilIdle();
        settle();
    }

    // Filled by the observer set up in SetUp(), emptied by reset() and copied into each Effect by
    // tapOnly().
    std::vector<ActivityEntityInfo> routed_;
};

TEST_F(DashboardSelectionTest, EachRowOpensWhatItsKindAndSectionSay) {
    auto screen = open();
    ASSERT_TRUE(screen->programDataController);
    const auto& details = *screen->programWithDetails;
    ASSERT_TRUE(details.tasks && details.tasks->size() >= 2);
    // Two different tasks are used so that a row opening the wrong one is noticed: the list row
    // must lead to the first and the other-tasks row to the second.
    const auto task = details.tasks->front();
    const auto otherTask = (*details.tasks)[1];
    // The expected content of the pushed task list, asked from the data controller itself. It must
    // not be empty, or the comparison would also accept a list that had lost its tasks.
    const Tasks openListTasks = screen->programDataController->tasksForCurrentSublevel(ProgramSectionStatus::listTasksSection());
    ASSERT_FALSE(openListTasks.empty()) << "the fixture's sublevel has open list tasks";

    auto context = store_->mainObjectContext();
    auto collection = context->insert<zova::NUVGuidedLearningUserData>();
    collection->setGuidedLearningID(std::int64_t{4300});
    // Left without an ID on purpose, for the collection row that must route nothing.
    auto unnumbered = context->insert<zova::NUVGuidedLearningUserData>();
    auto asset = context->insert<zova::NUVLearnAssetUserData>();
    asset->setAssetID(std::int64_t{4001});
    ASSERT_TRUE(context->save());
    // The isMandatory entry is there to tell two paths apart: an info rebuilt from type, ID and
    // record would lack it, while the row's own dictionary passed on unchanged still has it.
    const platform::Dictionary resourceEntity{{"entityId", std::int64_t{4001}}, {"entityType", "ASSET"}, {"isMandatory", true}};
    const auto gone = deletedTask();

    zova::ProgramStreak streak;
    streak.title = "Streak";
    streak.task = task;
    zova::ProgramStreak streakWithoutTask;
    zova::ComplianceActivity circle;
    circle.title = "Jul";
    circle.activityID = "Jul";

    const auto& list = ProgramSectionStatus::listTasksSection();
    const auto& other = ProgramSectionStatus::otherTasksSection();
    const auto& resources = ProgramSectionStatus::resourcesSection();
    // The four possible outcomes of a tap; the switch below checks each in its own way.
    enum class Opens { Nothing, Collection, TaskList, Router };
    struct Case {
        const char* name;
        SectionKind section;
        Cell row;
        Opens opens;
        // These trailing fields have defaults, so a case names only what its outcome needs. A
        // Collection case needs its task and a Router case its entity type and ID.
        std::shared_ptr<NUVProgramTask> task = nullptr;  // the pushed collection's task
        const char* entityType = nullptr;                 // the router's entries
        std::int64_t entityID = 0;
        // Compared for cases that open nothing. It separates rows that are deselected although
        // nothing opens from rows where the tap leaves the selection standing.
        bool stillSelected = false;
    };
    // Section and row decide together. A finished list task opens its collection in
    // programListTasks, but the same row in programCalendarTasks opens nothing. An unfinished,
    // unlocked one without a record opens the task list, and locking it stops that. Activity rows
    // that open nothing lose their selection, while further-resource rows that open nothing keep
    // it. Overview and progress sit in sections that refuse selection, so they too expect false.
    const std::vector<Case> cases{
        {"done list task", SectionKind::programListTasks, Cell::programActivityListCell(activityRow(list, true, false, task)),
         Opens::Collection, task},
        {"done list task without content", SectionKind::programListTasks,
         Cell::programActivityListCell(activityRow(list, true, false)), Opens::Nothing},
        {"open list placeholder", SectionKind::programListTasks, Cell::programActivityListCell(activityRow(list, false, false)),
         Opens::TaskList},
        {"locked list placeholder", SectionKind::programListTasks, Cell::programActivityListCell(activityRow(list, false, true)),
         Opens::Nothing},
        {"deleted done list task", SectionKind::programListTasks, Cell::programActivityListCell(activityRow(list, true, false, gone)),
         Opens::Nothing},
        {"other task", SectionKind::programOtherTasks, Cell::programActivityListCell(activityRow(other, false, false, otherTask)),
         Opens::Collection, otherTask},
        {"other task without a task", SectionKind::programOtherTasks, Cell::programActivityListCell(activityRow(other, false, false)),
         Opens::Nothing},
        {"other row holding no task", SectionKind::programOtherTasks,
         Cell::programActivityListCell(activityRow(other, false, false, asset)), Opens::Nothing},
        {"deleted other task", SectionKind::programOtherTasks, Cell::programActivityListCell(activityRow(other, false, false, gone)),
         Opens::Nothing},
        {"resource", SectionKind::programResources,
         Cell::programActivityListCell(activityRow(resources, false, false, asset, resourceEntity)), Opens::Router, nullptr, "ASSET",
         4001},
        {"resource without its record", SectionKind::programResources,
         Cell::programActivityListCell(activityRow(resources, false, false, nullptr, resourceEntity)), Opens::Nothing},
        {"resource without its entity", SectionKind::programResources,
         Cell::programActivityListCell(activityRow(resources, false, false, asset)), Opens::Nothing},
        {"list row in the calendar section", SectionKind::programCalendarTasks,
         Cell::programActivityListCell(activityRow(list, true, false, task)), Opens::Nothing},
        {"workshop row", SectionKind::programWorkshops,
         Cell::programActivityListCell(activityRow(ProgramSectionStatus::workshopsSection(), true, false, task)), Opens::Nothing},
        {"compliance circle", SectionKind::programCalendarTasks, Cell::programComplainceActivityCell(circle), Opens::Nothing,
         nullptr, nullptr, 0, true},
        {"warning", SectionKind::programCalendarTasks, Cell::programWarningMessageCell("Late"), Opens::Nothing, nullptr, nullptr, 0,
         true},
        {"streak with a task", SectionKind::programCalendarTasks, Cell::programComplianceStreakCell(streak), Opens::Collection, task},
        {"streak without a task", SectionKind::programCalendarTasks, Cell::programComplianceStreakCell(streakWithoutTask),
         Opens::Nothing, nullptr, nullptr, 0, true},
        {"collection", SectionKind::moreResources, Cell::programCollectionsCell(resourceOf(collection)), Opens::Router, nullptr,
         "RECOMMENDATION", 4300},
        {"wrapper", SectionKind::moreResources, Cell::programWrapperCell(resourceOf(collection)), Opens::Router, nullptr, "wrapper",
         4300},
        {"asset", SectionKind::moreResources, Cell::programResourcesCell(resourceOf(asset)), Opens::Router, nullptr, "ASSET", 4001},
        {"asset row holding a collection", SectionKind::moreResources, Cell::programResourcesCell(resourceOf(collection)),
         Opens::Nothing, nullptr, nullptr, 0, true},
        {"collection row holding an asset", SectionKind::moreResources, Cell::programCollectionsCell(resourceOf(asset)),
         Opens::Nothing, nullptr, nullptr, 0, true},
        {"collection without an identifier", SectionKind::moreResources, Cell::programCollectionsCell(resourceOf(unnumbered)),
         Opens::Nothing, nullptr, nullptr, 0, true},
        {"collection row holding a deleted record", SectionKind::moreResources, Cell::programCollectionsCell(resourceOf(gone)),
         Opens::Nothing, nullptr, nullptr, 0, true},
        {"overview", SectionKind::programOverview, Cell::programOverviewCell({}), Opens::Nothing},
        {"progress", SectionKind::programJourney, Cell::programProgressCell({}), Opens::Nothing},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case goes through reset() inside tapOnly(), so the order of the table does not
        // matter and one screen serves them all.
        const Effect effect = tapOnly(screen, c.section, c.row);
        switch (c.opens) {
            case Opens::Nothing:
                EXPECT_EQ(effect.pushed, "");
                EXPECT_TRUE(effect.routed.empty());
                EXPECT_EQ(effect.stillSelected, c.stillSelected);
                break;
            case Opens::Collection:
                EXPECT_EQ(effect.pushed, "CollectionDetailViewController");
                // Compares pointers: the collection must hold the row's own task object, not an
                // equal one.
                EXPECT_EQ(effect.task, c.task);
                EXPECT_TRUE(effect.routed.empty());
                break;
            case Opens::TaskList:
                EXPECT_EQ(effect.pushed, "TaskListViewController");
                // The same task objects in the same order as the data controller gave for the
                // current sublevel.
                EXPECT_EQ(effect.listed, std::optional<Tasks>(openListTasks));
                EXPECT_FALSE(effect.stillSelected);
                break;
            case Opens::Router: {
                // Exactly one, so a tap that routed twice fails as well. It is an ASSERT because
                // front() on an empty vector would be undefined.
                ASSERT_EQ(effect.routed.size(), 1u);
                const ActivityEntityInfo& info = effect.routed.front();
                // Every Router case has to name its entity type, since a std::string cannot be
                // built from the null default.
                EXPECT_EQ(info.text(ActivityEntityInfo::EntityTypeKey), std::optional<std::string>(c.entityType));
                EXPECT_EQ(info.integer(ActivityEntityInfo::EntityIdKey), std::optional<std::int64_t>(c.entityID));
                break;
            }
        }
    }

    // The router's info: exactly the three entries with the stored object itself, or the
    // resource row's own dictionary unchanged.
    auto routedFor = [&](const Cell& row, SectionKind section) {
        auto effect = tapOnly(screen, section, row);
        // An empty info stands in when nothing was routed, so the comparisons below fail in the
        // normal way instead of reading from an empty vector.
        return effect.routed.empty() ? ActivityEntityInfo() : effect.routed.front();
    };
    const auto wrapperInfo = routedFor(Cell::programWrapperCell(resourceOf(collection)), SectionKind::moreResources);
    const std::vector<std::string> threeEntries{"entityType", "entityId", "entity"};
    // The keys are compared as a vector, so their order counts along with their number.
    EXPECT_EQ(wrapperInfo.keys(), threeEntries);
    // Pointer equality again: the info carries the stored record itself, which lets the receiver
    // work on it without fetching it by ID.
    EXPECT_EQ(wrapperInfo.object<zova::NUVGuidedLearningUserData>(ActivityEntityInfo::EntityKey), collection);
    const auto assetInfo = routedFor(Cell::programResourcesCell(resourceOf(asset)), SectionKind::moreResources);
    EXPECT_EQ(assetInfo.keys(), threeEntries);
    EXPECT_EQ(assetInfo.object<zova::NUVLearnAssetUserData>(ActivityEntityInfo::EntityKey), asset);
    const auto resourceInfo = routedFor(Cell::programActivityListCell(activityRow(resources, false, false, asset, resourceEntity)),
                                        SectionKind::programResources);
    // The row also holds the asset record, yet nothing of it is added: the info has entityId,
    // entityType and isMandatory and no entity entry.
    EXPECT_EQ(resourceInfo.values(), resourceEntity);
    EXPECT_EQ(resourceInfo.keys(), resourceEntity.keys());
    reset(screen);
}

TEST_F(DashboardSelectionTest, OnlyTaskResourceAndFurtherResourceSectionsAreSelectable) {
    auto screen = open();
    platform::DiffableSnapshot<SectionKind, Cell> snapshot;
    const auto& all = zova::allProgramDashboardSectionKinds();
    // All section kinds are added in the order of the list and without items, so the position in
    // the list is also the section index. As no section has a row, the answer has to come from the
    // section alone.
    snapshot.appendSections(std::vector<SectionKind>(all.begin(), all.end()));
    screen->dataSource->apply(snapshot, false);
    const std::vector<SectionKind> selectable{SectionKind::programCalendarTasks, SectionKind::programListTasks,
                                              SectionKind::programResources, SectionKind::programOtherTasks,
                                              SectionKind::moreResources};
    for (std::size_t index = 0; index < all.size(); ++index) {
        SCOPED_TRACE(zova::programDashboardSectionKindName(all[index]));
        // Sections missing from the list above must refuse selection, so a newly added kind is
        // expected to be unselectable until it is entered there.
        const bool expected = std::find(selectable.begin(), selectable.end(), all[index]) != selectable.end();
        EXPECT_EQ(screen->shouldSelectItem(*screen->gridView(), platform::IndexPath::forItem(0, index)), expected);
    }
    // A section the data source does not know.
    EXPECT_FALSE(screen->shouldSelectItem(*screen->gridView(), platform::IndexPath::forItem(0, all.size())));
}

TEST_F(DashboardSelectionTest, TheActionRowsPresentTheJourneyAndTheHistoryInTheirOwnNavigationControllers) {
    auto screen = open();
    ASSERT_TRUE(screen->programDataController);
    // With at least two entries the comparison of titles further down also checks their order.
    ASSERT_GE(screen->history.size(), 2u) << "the fixture's history";

    ASSERT_TRUE(tapAction(screen, "VST.PROGRAM.VIEWJOURNEY.TITLE"));
    auto journey = presentedRoot<zova::ProgramJourneyViewController>();
    ASSERT_TRUE(journey);
    ASSERT_TRUE(journey->journeyDetails);
    // A reference into the controller the screen owns, so it must not be used once
    // programDataController is reset near the end of this test.
    const auto& controller = *screen->programDataController;
    // The sheet works on the data controller's own program object rather than on a copy, hence the
    // comparison of pointers.
    EXPECT_EQ(journey->journeyDetails->program, controller.program);
    ASSERT_TRUE(journey->journeyDetails->currentLevel);
    EXPECT_EQ(journey->journeyDetails->currentLevel, controller.program->currentLevel());
    EXPECT_EQ(journey->journeyDetails->currentLevelProgress, controller.currentLevelProgress);
    EXPECT_EQ(journey->title(),
              zova::NUVLocalization::sharedLocalizer().localizedValueForKey(zova::ProgramJourneyViewController::TitleKey));
    ASSERT_TRUE(journey->visibleLevels());
    EXPECT_FALSE(journey->visibleLevels()->empty());
    // The grid has one item per visible level, so the two counts must agree.
    EXPECT_EQ(journey->numberOfItems(*journey->gridView(), 0), journey->visibleLevels()->size());
    dismissSheet();

    // Reduces the items to their titles, which makes the two histories easy to compare and a
    // mismatch easy to read. The record behind the first entry is compared separately.
    auto titles = [](const std::vector<zova::HistoryItem>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.title);
        return out;
    };
    ASSERT_TRUE(tapAction(screen, "VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE"));
    auto history = presentedRoot<zova::ProgramHistoryTableViewController>();
    ASSERT_TRUE(history);
    EXPECT_EQ(titles(history->history), titles(screen->history));
    EXPECT_EQ(history->history.front().history, screen->history.front().history);
    dismissSheet();

    // The row stays after the history emptied; the sheet then lists nothing.
    screen->history.clear();
    ASSERT_TRUE(tapAction(screen, "VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE"));
    // Fetched again because the earlier sheet was dismissed and each tap presents a new one. The
    // row itself is still there, as clearing the history applies no new snapshot.
    history = presentedRoot<zova::ProgramHistoryTableViewController>();
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->history.empty());
    dismissSheet();

    // Before the data controller exists the journey opens without details.
    screen->programDataController.reset();
    // Called directly rather than through the action row, since only the missing data controller
    // matters here.
    screen->showJourney();
    driver->runUntilIdle();
    journey = presentedRoot<zova::ProgramJourneyViewController>();
    ASSERT_TRUE(journey);
    EXPECT_FALSE(journey->journeyDetails);
    // No details means no list of levels at all, which is different from an empty list; the grid
    // must still answer with zero items.
    EXPECT_FALSE(journey->visibleLevels());
    EXPECT_EQ(journey->numberOfItems(*journey->gridView(), 0), 0u);
}

TEST_F(DashboardSelectionTest, WithoutANavigationControllerRowsPushNothingAndTheSheetsStillPresent) {
    auto screen = makeScreen(true, ProgramDashboardRoutes::MonthlyProgramID, ProgramDashboardRoutes::StoreID);
    // The dashboard becomes the window's root, which leaves it without a navigation controller.
    // open() and tapOnly() cannot serve here, as both work through the fixture's navigation stack,
    // so their steps are repeated below.
    window->setRootViewController(screen);
    driver->runUntilIdle();
    ASSERT_TRUE(quiet(screen));
    ASSERT_FALSE(screen->navigationController());
    const auto task = screen->programWithDetails->tasks->front();

    // The first row would push a collection and the second the task list if there were a
    // navigation controller, so both ways of pushing are tried without one.
    for (const Cell& row : {Cell::programActivityListCell(activityRow(ProgramSectionStatus::listTasksSection(), true, false, task)),
                            Cell::programActivityListCell(activityRow(ProgramSectionStatus::listTasksSection(), false, false))}) {
        platform::DiffableSnapshot<SectionKind, Cell> snapshot;
        snapshot.appendSections({SectionKind::programListTasks});
        snapshot.appendItems({row}, SectionKind::programListTasks);
        screen->dataSource->apply(snapshot, false);
        driver->settle();
        screen->view()->layoutIfNeeded();
        auto cell = screen->gridView()->cellForItem(platform::IndexPath::forItem(0, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(cell)) << driver->lastFailure();
        driver->runUntilIdle();
        // Without a stack to push on, the tap must not fall back to presenting the target or to
        // replacing the root.
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_EQ(window->rootViewController(), screen);
    }

    // The sheets are opened by direct calls because the snapshots applied above replaced the
    // dashboard's content, its action rows included.
    screen->showJourney();
    driver->runUntilIdle();
    settle();
    EXPECT_TRUE(presentedRoot<zova::ProgramJourneyViewController>());
    dismissSheet();
    screen->showHistory();
    driver->runUntilIdle();
    EXPECT_TRUE(presentedRoot<zova::ProgramHistoryTableViewController>());
    dismissSheet();
}

// Rows outlive their source: a cell given a row whose record the store deleted reads none of it.
TEST_F(DashboardSelectionTest, ACellOfADeletedRecordShowsNeitherItsDueDateNorAWayIn) {
    auto context = store_->mainObjectContext();
    auto task = context->insert<NUVProgramTask>();
    task->setTitle(std::string("Restock"));
    // A stored task needs an end date for the due date to show, and the first half of the test
    // relies on seeing it.
    task->setEndDate(std::int64_t{1'784'500'000'000});
    ASSERT_TRUE(context->save());

    // The cell below is made without a dashboard around it, so the test registers the layouts
    // itself before creating it.
    zova::registerProgramsLayouts();
    auto cell = std::make_shared<zova::ProgramActivityContentCell>();
    auto configure = [&](const NUVActivityType& kind, bool completed) {
        // Clears the cell before each configuration, as a reused cell would be. Without it a due
        // date left from an earlier call could still be there when the test looks for its absence.
        cell->prepareForReuse();
        zova::ProgramDashboardCells::configureActivityContentCell(*cell, activityRow(kind, completed, false, task));
    };
    // An indicator tinted clear counts as not shown, because it may stay among the accessories and
    // only be made invisible. The first indicator found decides, and a cell without one gives
    // false.
    auto disclosureShown = [&] {
        for (const auto& accessory : cell->accessories())
            if (accessory.kind == platform::CellAccessory::Kind::DisclosureIndicator)
                return accessory.tintColor != std::optional<platform::Color>(platform::Color::clear());
        return false;
    };
    // Two configurations are needed, since the due date is looked for on an unfinished other task
    // and the indicator on a finished list task.
    configure(ProgramSectionStatus::otherTasksSection(), false);
    ASSERT_TRUE(cell->subtitleLabel()->text()) << "a stored task shows its due date";
    configure(ProgramSectionStatus::listTasksSection(), true);
    // Both signs must be seen while the task is stored; otherwise their absence after the deletion
    // would prove nothing.
    ASSERT_TRUE(disclosureShown());

    // The test still holds the task, so the rows built from here on carry a record that is not
    // null but deleted, and a plain null check would not catch it.
    context->deleteObject(task);
    ASSERT_TRUE(context->save());
    configure(ProgramSectionStatus::otherTasksSection(), false);
    EXPECT_FALSE(cell->subtitleLabel()->text());
    // The title stays because it comes from the row's own activityName, "Row", and not from the
    // record, whose title was "Restock".
    EXPECT_EQ(cell->titleLabel()->text(), std::optional<std::string>("Row"));
    configure(ProgramSectionStatus::listTasksSection(), true);
    EXPECT_FALSE(disclosureShown());
}

}  // namespace
}  // namespace dashboardscreentest
