// The dashboard data controller over stored records: overview, progress, streak and further
// resources, the task lists it picks, and the current level's activity groups with the level's
// completed fraction.

#include <gtest/gtest.h>

#include <functional>

#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace dashboarddatacontrollertest {

using namespace dashboardtest;
using Case = zova::NUVActivityType::Case;
using zova::NUVActivityType;
using zova::ProgramDashboardDataController;
using Controller = ProgramDashboardDataController;

namespace {

// The title key is left out, not set to null, when no title is given. Entries then differ in
// shape, which matters for completed contents: one of a stored asset takes its name from the
// record, while one with no record falls back to the title carried here.
Dictionary entity(std::int64_t ID, const char* type, const char* title = nullptr) {
    Dictionary entry{{"entityId", ID}, {"entityType", type}};
    if (title) entry.set("entityTitle", title);
    return entry;
}
Value entities(std::initializer_list<Value> list) { return Value(Array(list)); }

class ProgramDashboardDataControllerTest : public DashboardTest {
public:
    // Inserts the descriptive record and the learner's record under the same asset ID and links
    // them, because the tests expect title, image and time from the first and completion from the
    // second. Nothing is saved here; tests that look records up by ID call save() once all their
    // data is in place.
    std::shared_ptr<zova::NUVLearnAssetUserData> addAsset(std::int64_t ID, const char* title, bool completed,
                                                          std::optional<std::int64_t> timeOnTask = std::nullopt) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(ID);
        meta->setTitle(std::string(title));
        meta->setTimeOnTask(timeOnTask);
        meta->setAssetImageURL("https://img/" + std::to_string(ID));
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(ID);
        record->setLearnerID(learner());
        record->setIsCompleted(completed);
        record->setMetaData(meta);
        return record;
    }
    // The counterpart of addAsset for guided learning. The image is stored in the portrait field,
    // and that is the one the further resources are expected to show for a collection.
    std::shared_ptr<zova::NUVGuidedLearningUserData> addCollection(std::int64_t ID, const char* title, bool completed) {
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(ID);
        meta->setTitle(std::string(title));
        meta->setPortraitImageURL("https://portrait/" + std::to_string(ID));
        auto record = main()->insert<zova::NUVGuidedLearningUserData>();
        record->setGuidedLearningID(ID);
        record->setLearnerID(learner());
        record->setIsCompleted(completed);
        record->setGuidedLearningMetaData(meta);
        return record;
    }
    // A dashboard task: type, position and a window around now, with one entity.
    std::shared_ptr<NUVProgramTask> addDashboardTask(const std::shared_ptr<NUVProgram>& program, const char* type,
                                                     std::optional<std::int64_t> ID = std::nullopt) {
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        task->setTaskType(std::string(type));
        // This is the ID that the journey's task completions are matched against. Left empty, the
        // task can still be matched by a completion whose id is -1.
        task->setUlmarTaskID(ID);
        task->setStartDate(Now - Day);
        task->setEndDate(Now + Day);
        // The default entity makes the task eligible for selection, since tasks with an empty
        // entity list are passed over. It need not resolve: TaskSelection adds no asset 1 and
        // still expects such tasks to be picked.
        task->setEntities(entities({entity(1, "ASSET")}));
        return task;
    }
    // Gathers the program's tasks at the moment of the call, so tasks have to be added before the
    // controller is made. Later edits to those task objects are still seen, because the controller
    // holds the same shared objects; the streak and module tests rely on this.
    static Controller controllerFor(const std::shared_ptr<NUVProgram>& program,
                                    const std::shared_ptr<NUVProgramLevelJourney>& journey = nullptr,
                                    const std::shared_ptr<NUVProgramSublevel>& current = nullptr,
                                    std::vector<std::shared_ptr<NUVProgramSublevel>> future = {}) {
        std::optional<Controller::Tasks> tasks;
        // Without a program the optional stays empty, which is different from handing over an
        // empty task list.
        if (program) tasks = program->tasks().objects();
        return Controller(program, journey, current, std::move(future), tasks);
    }
};

TEST_F(ProgramDashboardDataControllerTest, OverviewAndProgress) {
    auto program = makeProgram(1);
    // Removing the current level shows the fallbacks: the overview keeps the program title alone,
    // and progress has neither a level nor a message, yet the next level is still reported.
    program->setCurrentLevel(nullptr);
    auto next = main()->insert<NUVProgramLevel>();
    next->setTitle("Next");
    program->setNextLevel(next);
    Controller bare = controllerFor(program);
    EXPECT_EQ(bare.programOverview(), (zova::ProgramOverview{program->title(), {}, {}, {}, {}}));
    auto progress = bare.programProgress();
    EXPECT_FALSE(progress.currentLevel);
    EXPECT_FALSE(progress.progressMessage);
    EXPECT_EQ(progress.nextLevel, "Next");
    EXPECT_FALSE(progress.isLastLevel);

    // Hiding the next level changes the answers of the controller already made, so it reads the
    // level on each call and keeps no copy. A hidden next level counts as none, which makes the
    // current level the last one, just as having no program at all does.
    next->setHidden(true);
    EXPECT_FALSE(bare.visibleNextLevel());
    EXPECT_FALSE(bare.programProgress().nextLevel);
    EXPECT_TRUE(bare.programProgress().isLastLevel);
    EXPECT_TRUE(controllerFor(nullptr).isLastLevel());

    auto level = main()->insert<NUVProgramLevel>();
    level->setTitle("Silver");
    level->setLevelID(12);
    level->setImageURL("light");
    level->setLevelCompletionMessage("all done");
    level->setLevelMessageDashboard("keep going");
    program->setCurrentLevel(level);
    Controller withLevel = controllerFor(program);
    EXPECT_EQ(withLevel.programOverview(), (zova::ProgramOverview{program->title(), "Silver", 12, "light", {}}));
    // The completion message needs the full fraction. 0.999 still gives the dashboard message, so
    // the value must not be rounded before the comparison. The fraction is set by hand here,
    // without building any activities, and progressPercent hands it back on the 0 to 1 scale, not
    // as 0 to 100.
    for (auto [fraction, message] : std::vector<std::pair<float, const char*>>{{1.0f, "all done"}, {0.999f, "keep going"}}) {
        withLevel.currentLevelProgress = fraction;
        EXPECT_EQ(withLevel.programProgress().progressMessage, message);
        EXPECT_EQ(withLevel.programProgress().progressPercent, fraction);
    }
}

TEST_F(ProgramDashboardDataControllerTest, RemainingOtherTasksFromTheFirstOtherGroup) {
    Controller controller = controllerFor(nullptr);
    // With no activity groups built there is nothing to count, and the answer is 0.
    EXPECT_EQ(controller.remainingOtherTaskCount(), 0);
    auto group = [](Case kind, std::int64_t total, std::int64_t done) {
        zova::ProgramLevelActivity activity;
        activity.taskType = NUVActivityType::ofCase(kind);
        activity.totalCount = total;
        activity.completedCount = done;
        return activity;
    };
    // The count is total minus completed of the first group of kind otherTasks: 5 - 4 = 1. The
    // list group ahead of it (9 - 1 = 8) is skipped by kind, and the second other group (8 - 0 =
    // 8) is not added; a sum over both would give 9.
    controller.programLevelActivities = {group(Case::listTasks, 9, 1), group(Case::otherTasks, 5, 4),
                                         group(Case::otherTasks, 8, 0)};
    EXPECT_EQ(controller.remainingOtherTaskCount(), 1);
}

TEST_F(ProgramDashboardDataControllerTest, Streak) {
    // The due text mixes the one marker that gets replaced with several printf-style ones. If the
    // text were used as a real format string, the extra markers would read arguments that are not
    // there, so the expected subtitle keeps them literally.
    useTexts(Dictionary{{Controller::StreakTitleKey, "Monthly activity"}, {Controller::DueTextKey, "Due %@ %d%s%n"}});
    auto program = makeProgram(local(2025, 1, 1));
    auto task = addTask(program, 2026, 7);
    auto streak = main()->insert<zova::NUVMonthlyStreak>();
    streak->setCount(4);
    streak->setComplete(true);
    auto level = main()->insert<zova::NUVStreakLevel>();
    level->setLevel(16);
    save();
    Controller controller = controllerFor(program);

    // An empty entity list disqualifies the task although it is still in the program. With no
    // streak records set on the controller either, this gives the full fallback: no task, a hidden
    // chevron, an empty subtitle and zero counts, while the title still comes from the texts.
    task->setEntities(entities({}));
    auto empty = controller.programStreak();
    EXPECT_FALSE(empty.task);
    EXPECT_EQ(empty.chevronShouldHide, true);
    EXPECT_EQ(empty.subtitle, "");
    EXPECT_EQ(empty.title, "Monthly activity");
    EXPECT_EQ(empty.streakCount, 0);
    EXPECT_EQ(empty.progress, 0.0);
    EXPECT_TRUE(empty.shouldAnimateProgress);

    // The same controller now finds the task, and the streak records are assigned as plain fields
    // after construction. Count 4 and level 16 differ on purpose of the check: swapping the two in
    // the result would fail.
    task->setEntities(entities({entity(1, "ASSET")}));
    controller.monthlyStreak = streak;
    controller.streakLevel = level;
    auto open = controller.programStreak();
    EXPECT_EQ(open.task, task);
    EXPECT_EQ(open.chevronShouldHide, false);
    // The server's format is filled with the date alone; other markers stay as they stand.
    EXPECT_EQ(open.subtitle, "Due Jul 28 %d%s%n");
    EXPECT_EQ(open.streakCount, 4);
    EXPECT_EQ(open.streakLevelCount, 16);
    EXPECT_EQ(open.progress, 1.0);

    // Completing the task does not remove it from the streak. It stays attached and the chevron
    // stays visible; just the due text disappears.
    task->setCompleted(true);
    auto done = controller.programStreak();
    EXPECT_EQ(done.task, task);
    EXPECT_EQ(done.chevronShouldHide, false);
    EXPECT_EQ(done.subtitle, "");
}

TEST_F(ProgramDashboardDataControllerTest, MoreResourcesAndLearnItems) {
    auto collection = addCollection(40, "Collection", true);
    auto asset = addAsset(50, "Asset", false, 12);
    addAsset(60, "Course", false);
    auto program = makeProgram(1);
    auto section = main()->insert<zova::NUVProgramLevelSection>();
    // Two of the seven entries survive, in list order: wrapper 40 and asset 50. Course 60 is left
    // out although its record exists, 51 and 41 have no record, the text "40" is not accepted as a
    // number, and the lower-case "asset" is not a known type.
    section->setEntities(entities({entity(40, "WRAPPER"), entity(60, "COURSE"), entity(50, "ASSET"), entity(51, "ASSET"),
                                   entity(41, "WRAPPER"), Dictionary{{"entityId", "40"}, {"entityType", "WRAPPER"}},
                                   entity(40, "asset")}));
    program->setCurrentLevelResource(section);
    save();
    auto resources = controllerFor(program).moreResources();
    ASSERT_EQ(resources.size(), 2u);
    // A collection reports 0 for the time, while the asset carries its stored 12. The last field
    // is the learner's record itself, not the descriptive one.
    EXPECT_EQ(resources[0], (zova::ProgramMoreResources{"Collection", "https://portrait/40", {}, true, 0, collection}));
    EXPECT_EQ(resources[1], (zova::ProgramMoreResources{"Asset", "https://img/50", {}, false, 12, asset}));

    // The lookup is static and depends on stored records alone. Courses and assets share one kind
    // of record, so 60 resolves to the same object under either type, whereas 40 as a course finds
    // nothing because it exists only as a collection. Type names are case-sensitive here, unlike
    // the task types further down.
    EXPECT_EQ(Controller::fetchLearnItem(50, "ASSET"), asset);
    EXPECT_EQ(Controller::fetchLearnItem(60, "COURSE")->objectID(), Controller::fetchLearnItem(60, "ASSET")->objectID());
    EXPECT_EQ(Controller::fetchLearnItem(40, "COLLECTION"), collection);
    EXPECT_FALSE(Controller::fetchLearnItem(50, "asset"));
    EXPECT_FALSE(Controller::fetchLearnItem(40, "COURSE"));
}

TEST_F(ProgramDashboardDataControllerTest, TaskSelection) {
    using Setup = std::function<void(NUVProgramTask&)>;
    // Each entry tests one matching rule. "List" must match a task of type "LIST" regardless of
    // case, the text id "12" must not match task 12, and -1 stands for a task that has no ID.
    const Value completions = Value(Array{Dictionary{{"id", 11}, {"taskType", "List"}},
                                          Dictionary{{"id", "12"}, {"taskType", "list"}},
                                          Dictionary{{"id", -1}, {"taskType", "other"}}});
    // Each row changes one property of an otherwise eligible task. Where a current sublevel is
    // given, it must be among the task's associated ones: 14 matches {12, 14}, 13 does not. With
    // no current sublevel, {12, 14} fails but {-1} matches. A task with no associated sublevels
    // passes without one. The start is inclusive, so a task starting exactly at Now counts.
    struct Row {
        const char* what;
        const char* type;
        std::optional<std::int64_t> ID;
        std::optional<std::int64_t> currentSublevel;
        Setup setup;
        // The three expectations are independent. A list task completed on the journey appears in
        // both completedList and openList, because the journey's entry does not close the task;
        // the task's own completed flag does take it out of openList.
        bool completedList, openList, other;
    } rows[] = {
        {"list task completed on the journey", "LIST", 11, std::nullopt, [](auto&) {}, true, true, false},
        {"its completion id is a string", "list", 12, std::nullopt, [](auto&) {}, false, true, false},
        {"other task without an id, completion -1", "Other", std::nullopt, std::nullopt, [](auto&) {}, false, false, true},
        {"a longer type", "others", std::nullopt, std::nullopt, [](auto&) {}, false, false, false},
        {"of sublevels 12 and 14, at 14", "list", 1, 14,
         [](auto& t) { t.setAssociatedSublevelIds(Value(Array{12, 14})); }, false, true, false},
        {"of sublevels 12 and 14, at 13", "list", 1, 13,
         [](auto& t) { t.setAssociatedSublevelIds(Value(Array{12, 14})); }, false, false, false},
        {"of sublevels 12 and 14, no current sublevel", "list", 1, std::nullopt,
         [](auto& t) { t.setAssociatedSublevelIds(Value(Array{12, 14})); }, false, false, false},
        {"of sublevel -1, no current sublevel", "list", 1, std::nullopt,
         [](auto& t) { t.setAssociatedSublevelIds(Value(Array{-1})); }, false, true, false},
        {"starts exactly now", "other", 1, std::nullopt, [](auto& t) { t.setStartDate(Now); }, false, false, true},
        {"starts a millisecond later", "other", 1, std::nullopt, [](auto& t) { t.setStartDate(Now + 1); }, false, false,
         false},
        {"ended a millisecond ago", "other", 1, std::nullopt, [](auto& t) { t.setEndDate(Now - 1); }, false, false, false},
        {"ended a millisecond ago, completed", "other", 1, std::nullopt,
         [](auto& t) {
             // An ended task is normally dropped, but a completed one of the other kind is kept
             // even after its end. List tasks behave the opposite way: their completed flag
             // removes them.
             t.setEndDate(Now - 1);
             t.setCompleted(true);
         },
         false, false, true},
        {"completed list task", "list", 1, std::nullopt, [](auto& t) { t.setCompleted(true); }, false, false, false},
        {"no end", "other", 1, std::nullopt, [](auto& t) { t.setEndDate(std::nullopt); }, false, false, false},
        {"no entities", "list", 1, std::nullopt, [](auto& t) { t.setEntities(entities({})); }, false, false, false},
        {"entities of another shape", "list", 1, std::nullopt, [](auto& t) { t.setEntities(entities({Value(3)})); }, false,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto program = makeProgram(1);
        auto task = addDashboardTask(program, row.type, row.ID);
        row.setup(*task);
        auto journey = addJourney(std::nullopt, completions);
        std::shared_ptr<NUVProgramSublevel> sublevel;
        // A row without a sublevel ID passes a null sublevel to the controller, which is the case
        // that the associated ID -1 is matched against.
        if (row.currentSublevel) {
            sublevel = main()->insert<NUVProgramSublevel>();
            sublevel->setUlmarSublevelID(row.currentSublevel);
        }
        Controller controller = controllerFor(program, journey, sublevel);
        EXPECT_EQ(controller.completedTasks(NUVActivityType::listTasks()).size(), row.completedList ? 1u : 0u);
        // The task is also carried inside the argument, yet many rows expect an empty result, so
        // carrying it does not bypass the type, window, sublevel and entity checks.
        EXPECT_EQ(controller.tasksForCurrentSublevel(NUVActivityType::listTasks({task})).size(), row.openList ? 1u : 0u);
        EXPECT_EQ(controller.otherTasksForCurrentSublevel().size(), row.other ? 1u : 0u);
        // Singles out the row whose task has no ID, to show that the completion with id -1 is
        // found for it. The "others" row also lacks an ID but is not meant by this check.
        if (row.ID == std::nullopt && std::string(row.type) == "Other") {
            EXPECT_EQ(controller.completedTasks(NUVActivityType::otherTasks()).size(), 1u);
        }
        // The rows share one object context, so each removes its program and journey before the
        // next row creates its own.
        main()->deleteObject(program);
        main()->deleteObject(journey);
    }
}

TEST_F(ProgramDashboardDataControllerTest, DisplayOrderAndCurrentCalendarTask) {
    auto program = makeProgram(1);
    std::vector<std::shared_ptr<NUVProgramTask>> tasks;
    // The positions are given out of order, with one missing. The expected order is none, 1, 3, so
    // a task without a position comes first, as if it had 0. The list reaches the controller in
    // insertion order, which leaves the sorting to the controller.
    for (std::optional<std::int64_t> position : {std::optional<std::int64_t>(3), std::optional<std::int64_t>(),
                                                 std::optional<std::int64_t>(1)}) {
        tasks.push_back(addDashboardTask(program, "list"));
        tasks.back()->setDisplayPosition(position);
    }
    Controller controller(program, nullptr, nullptr, {}, tasks);
    EXPECT_EQ(controller.tasksForCurrentSublevel(NUVActivityType::listTasks()),
              (Controller::Tasks{tasks[1], tasks[2], tasks[0]}));

    // A calendar task is current when its month number matches and its window contains now. The
    // month alone is not enough: the row from a year ago has the right number, 7, but its window
    // closed 365 days before now.
    struct Row {
        const char* what;
        std::int64_t month;
        std::int64_t start, end;
        bool expected;
    } rows[] = {
        {"this month, open", 7, Now - Day, Now + Day, true},
        {"this month, not begun", 7, Now + 1, Now + Day, false},
        {"this month's number, a year ago", 7, Now - 400 * Day, Now - 365 * Day, false},
        {"another month", 6, Now - Day, Now + Day, false},
    };
    for (const Row& row : rows) {
        auto task = addDashboardTask(program, "CALENDAR");
        task->setCalendarTaskMonth(row.month);
        task->setStartDate(row.start);
        task->setEndDate(row.end);
        // The controller gets just this row's task. The program keeps collecting tasks as the loop
        // runs, so passing all of its tasks would let the open one from the first row satisfy the
        // later rows.
        Controller calendar(program, nullptr, nullptr, {}, Controller::Tasks{task});
        EXPECT_EQ(calendar.hasCurrentCalendarTask(), row.expected) << row.what;
    }
}

TEST_F(ProgramDashboardDataControllerTest, ResourcesGroupOfTheWorkedExample) {
    // 4 completed contents of passed sublevels; the current sublevel requires 3 of its 5
    // resolvable entities, 2 of them completed; a future sublevel requires 2 of 1 resolvable.
    for (std::int64_t ID = 1; ID <= 5; ++ID) addAsset(ID, "current", ID <= 2);
    addAsset(9, "ahead", false);
    auto program = makeProgram(1);
    auto level = program->currentLevel();
    level->setAssetModuleCategoryTitle("Resources");
    auto current = main()->insert<NUVProgramSublevel>();
    current->setUlmarSublevelID(20);
    current->setLevel(level);
    current->setRequiredForCompletion(3);
    // Entity 77 has no stored asset and drops out, leaving 5 that count towards the total. Assets
    // 1 and 2 are the completed ones.
    current->setEntities(entities({entity(1, "ASSET"), entity(2, "ASSET"), entity(3, "ASSET"), entity(4, "ASSET"),
                                   entity(5, "ASSET"), entity(77, "ASSET")}));
    auto ahead = main()->insert<NUVProgramSublevel>();
    ahead->setUlmarSublevelID(30);
    ahead->setRequiredForCompletion(2);
    ahead->setEntities(entities({entity(9, "ASSET"), entity(78, "ASSET")}));
    // Sublevels 10 and 11 supply two contents each, and the empty dictionary counts as one of
    // them. Entries for the current sublevel 20 and the future sublevel 30 are left out because
    // those are counted from their own entities, and a sublevel id given as text is ignored.
    Value passed = Value(Array{
        Dictionary{{"id", 10}, {"completedContents", Array{entity(1, "ASSET"), entity(500, "ASSET", "Gone")}}},
        Dictionary{{"id", 11}, {"completedContents", Array{entity(501, "COURSE", "Old course"), Dictionary{}}}},
        Dictionary{{"id", 20}, {"completedContents", Array{entity(502, "ASSET", "current, left out")}}},
        Dictionary{{"id", 30}, {"completedContents", Array{entity(503, "ASSET", "ahead, left out")}}},
        Dictionary{{"id", "12"}, {"completedContents", Array{entity(504, "ASSET", "no number")}}},
    });
    auto journey = addJourney(1);
    journey->setSubLevelContentCompletions(passed);
    save();
    Controller controller = controllerFor(program, journey, current, {ahead});
    controller.buildProgramLevelActivities();
    ASSERT_EQ(controller.programLevelActivities.size(), 1u);
    const auto& group = controller.programLevelActivities[0];
    EXPECT_EQ(group.taskType.kind(), Case::resources);
    EXPECT_EQ(group.title, "Resources");
    // Required is 4 passed + 3 current + 1 ahead = 8; the sublevel ahead asks for 2 but is capped
    // at its 1 resolvable entity. The total is 4 + 5 + 1 = 10 and completed is 4 + 2 + 0 = 6.
    // Asset 1 counts twice, once as passed and once as current, so contents are not merged by ID.
    EXPECT_EQ(group.requiredForCompletion, 8);
    EXPECT_EQ(group.totalCount, 10);
    EXPECT_EQ(group.completedCount, 6);
    std::vector<std::string> names;
    // The rows cover passed and current contents, 4 + 5 = 9, and leave out the sublevel ahead,
    // although that adds 1 to the total. Passed contents always show as completed here, and the
    // empty dictionary yields a row with an empty name.
    for (const auto& row : group.taskType.rows()) names.push_back(row.activityName + (row.isCompleted ? "+" : "-"));
    EXPECT_EQ(names, (std::vector<std::string>{"current+", "Gone+", "Old course+", "+", "current+", "current+", "current-",
                                               "current-", "current-"}));
    // The fraction is measured against the required count, not the total, which would have given 6
    // / 10.
    EXPECT_FLOAT_EQ(controller.currentLevelProgress, 6.0f / 8.0f);
}

TEST_F(ProgramDashboardDataControllerTest, TaskModulesAndLevelProgress) {
    auto program = makeProgram(1);
    auto level = program->currentLevel();
    auto list1 = addDashboardTask(program, "list", 1);
    auto list2 = addDashboardTask(program, "list", 2);
    auto other = addDashboardTask(program, "other", 5);
    other->setCompleted(true);
    auto calendar = addDashboardTask(program, "CALENDAR", 6);
    calendar->setCalendarTaskMonth(7);
    // A module type is matched by its beginning, ignoring case: "LISTING" is a list module, but "a
    // list" is not. Types that match neither list nor calendar become groups of other tasks, even
    // "resources". The entry without a type makes no group at all, despite its required count of
    // 1.
    level->setTaskModules(Value(Array{
        Dictionary{{"moduleType", "workshopsModule"}, {"displayPosition", 2}, {"requiredCount", 9}},
        Dictionary{{"moduleType", "LISTING"}, {"displayPosition", 1}, {"requiredCount", 2}, {"moduleCategoryTitle", "L1"}},
        Dictionary{{"moduleType", "list"}, {"displayPosition", 1}, {"requiredCount", 0}},
        Dictionary{{"moduleType", "calendar"}, {"requiredCount", 0}, {"moduleCategoryTitle", "C"}},
        Dictionary{{"moduleType", "a list"}, {"displayPosition", 3}},
        Dictionary{{"displayPosition", 0}, {"requiredCount", 1}},
        Dictionary{{"moduleType", "resources"}, {"displayPosition", 4}, {"requiredCount", 3}},
    }));
    level->setWorkshopCount(1);
    auto workshop = main()->insert<zova::NUVProgramLevelSection>();
    workshop->setCourseModuleCategoryTitle("Workshops");
    program->setCurrentLevelWorkshop(workshop);
    // Completion 3 has no task in the program, yet it is counted: the list group expects 3
    // completed and a total of 3, while its tasks remain the two stored ones.
    auto journey = addJourney(1, Value(Array{Dictionary{{"id", 1}, {"taskType", "list"}},
                                             Dictionary{{"id", 2}, {"taskType", "LIST"}},
                                             Dictionary{{"id", 3}, {"taskType", "list"}}}));
    // A completion whose title is not text still counts as a workshop done and gets a row with an
    // empty name.
    journey->setWorkshopCompletions(Value(Array{Dictionary{{"courseTitle", "W1"}}, Dictionary{{"courseTitle", 4}}}));
    save();
    Controller controller = controllerFor(program, journey);
    controller.buildProgramLevelActivities();

    std::vector<std::string> kinds;
    for (const auto& group : controller.programLevelActivities) kinds.push_back(group.taskType.text());
    // Order by position (none as 0, ties kept): calendar (0), LISTING (1), list with 0 required
    // (no group), workshopsModule (2), "a list" (3), resources (4); then the workshops group.
    EXPECT_EQ(kinds, (std::vector<std::string>{"calendar", "list", "other", "other", "other", "workshops"}));
    const auto& groups = controller.programLevelActivities;
    EXPECT_EQ(groups[0].requiredForCompletion, 0) << "a calendar group while this month's task is open";
    EXPECT_EQ(groups[1].title, "L1");
    EXPECT_EQ(groups[1].totalCount, 3);
    EXPECT_EQ(groups[1].completedCount, 3);
    EXPECT_EQ(groups[1].taskType.tasks(), (Controller::Tasks{list1, list2}));
    ASSERT_TRUE(groups[1].availableTasks);
    EXPECT_EQ(groups[1].availableTasks->size(), 2u);
    // This group comes from workshopsModule, which asks for 9 although a single other task exists.
    // The required count is not lowered to what is available, so the group can hold the level's
    // progress down. Its one completion comes from the task's own flag, as the journey lists none
    // of this type.
    EXPECT_EQ(groups[2].requiredForCompletion, 9);
    EXPECT_EQ(groups[2].totalCount, 1);
    EXPECT_EQ(groups[2].completedCount, 1);
    EXPECT_EQ(groups[2].taskType.tasks(), Controller::Tasks{other});
    EXPECT_EQ(groups[5].completedCount, 2);
    EXPECT_EQ(groups[5].totalCount, 0);
    EXPECT_EQ(groups[5].title, "Workshops");
    ASSERT_EQ(groups[5].taskType.rows().size(), 2u);
    EXPECT_EQ(groups[5].taskType.rows()[1].activityName, "");
    // Required 2 (3 done, counts 2), 9 (1), 0 (a list: none), 3 (1), workshops 1 (2 done, counts 1).
    EXPECT_FLOAT_EQ(controller.currentLevelProgress, 5.0f / 15.0f);
    EXPECT_EQ(controller.remainingOtherTaskCount(), 0);

    // Without this month's open calendar task the calendar module makes no group.
    calendar->setEndDate(Now - 1);
    controller.buildProgramLevelActivities();
    EXPECT_EQ(controller.programLevelActivities.front().taskType.kind(), Case::listTasks);
}

TEST_F(ProgramDashboardDataControllerTest, LevelProgressCountsRequiredGroupsOnly) {
    auto program = makeProgram(1);
    // With no current level there is nothing to require, and the level counts as fully done. The
    // result is 1 and not a division by zero.
    program->setCurrentLevel(nullptr);
    Controller nothing = controllerFor(program);
    nothing.buildProgramLevelActivities();
    EXPECT_TRUE(nothing.programLevelActivities.empty());
    EXPECT_EQ(nothing.currentLevelProgress, 1.0f);

    auto withModules = makeProgram(1, ProgramID + 1);
    auto level = withModules->currentLevel();
    for (std::int64_t ID : {1, 2}) addDashboardTask(withModules, "list", ID);
    // No calendar month is set on this task. Its module requires 3, and the group is expected all
    // the same, whereas the module requiring 0 in the previous test depends on an open task this
    // month.
    addDashboardTask(withModules, "CALENDAR", 3);
    addDashboardTask(withModules, "other", 9);
    // None of the modules has a display position, so they tie and keep this order. A required
    // count of 0 does not suppress the group of other tasks as it does a list group, but it adds
    // nothing to either side of the fraction.
    level->setTaskModules(Value(Array{Dictionary{{"moduleType", "list"}, {"requiredCount", 2}},
                                      Dictionary{{"moduleType", "calendar"}, {"requiredCount", 3}},
                                      Dictionary{{"moduleType", "other"}, {"requiredCount", 0}}}));
    auto journey = addJourney(1, Value(Array{Dictionary{{"id", 1}, {"taskType", "list"}},
                                             Dictionary{{"id", 2}, {"taskType", "list"}},
                                             Dictionary{{"id", 3}, {"taskType", "calendar"}}}));
    Controller controller = controllerFor(withModules, journey);
    controller.buildProgramLevelActivities();
    // Required 2 (2 done), 3 (1 done) and 0: 3 / 5.
    ASSERT_EQ(controller.programLevelActivities.size(), 3u);
    EXPECT_FLOAT_EQ(controller.currentLevelProgress, 0.6f);

    // Two list modules make two list groups with the same tasks.
    level->setTaskModules(Value(Array{Dictionary{{"moduleType", "list"}, {"requiredCount", 2}},
                                      Dictionary{{"moduleType", "List tasks"}, {"requiredCount", 1}}}));
    controller.buildProgramLevelActivities();
    ASSERT_EQ(controller.programLevelActivities.size(), 2u);
    EXPECT_EQ(controller.programLevelActivities[0].taskType, controller.programLevelActivities[1].taskType);
    EXPECT_EQ(controller.programLevelActivities[0].taskType.tasks().size(), 2u);
    EXPECT_FLOAT_EQ(controller.currentLevelProgress, 1.0f);
}

}  // namespace
}  // namespace dashboarddatacontrollertest
