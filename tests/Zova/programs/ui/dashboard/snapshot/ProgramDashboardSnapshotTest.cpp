// The dashboard's rows from stored programs: which sections, which rows under each group with
// their placeholders, the compliance rows of monthly and quarterly programs, the further
// resources by kind, the stored open flags, row identity and what a second build replaces.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramCellIdentifier.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSnapshot.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace programdashboardsnapshottest {

using namespace dashboardtest;
using zova::ComplianceActivity;
using zova::NUVActivityType;
using zova::ProgramActivityDetail;
using zova::ProgramCellIdentifier;
using zova::ProgramDashboardDataController;
using zova::ProgramDashboardSnapshot;
using zova::ProgramLevelActivity;
using zova::ProgramMoreResources;
using zova::ProgramStreak;
using Kind = zova::ProgramDashboardSectionKind;
using Case = ProgramCellIdentifier::Case;
using Lines = std::vector<std::string>;

// The one ID serves as the asset's entity ID; addListTask() passes the task's own ID here, so a
// task and its asset share a number.
Dictionary taskEntity(std::int64_t ID) { return Dictionary{{"entityId", ID}, {"entityType", "ASSET"}}; }

// One line per row of an outline, children indented.
Lines linesOf(const platform::SectionSnapshot<ProgramCellIdentifier>& outline) {
    // The tests compare these strings whole, so a change of wording or spacing here changes what
    // every expected list has to say.
    Lines lines;
    for (const auto& item : outline.items()) {
        // Any level above the root gets the same two blanks, so a line tells a child from a root
        // but not how deep the child lies.
        std::string line = outline.level(item) > 0 ? "  " : "";
        switch (item.kind()) {
            case Case::programOverviewCell: line += "overview"; break;
            case Case::programProgressCell: line += "progress"; break;
            case Case::programActionCell: line += "action " + item.action()->actionName; break;
            case Case::programActivityHeaderCell: line += std::string("header ") + item.activity()->taskType.text(); break;
            case Case::programActivityListCell: {
                const auto& row = *item.detail();
                // The quotes keep blanks in a name visible: a placeholder of a group without an
                // item title reads ' 4', with its leading blank. The marks after the name come in
                // a fixed order, done, locked, stored, then the activity type, and expected lines
                // must follow it.
                line += "row '" + row.activityName + "'";
                if (row.isCompleted) line += " done";
                if (row.isLocked) line += " locked";
                // Marks a row that carries a stored object. In the list test the finished task
                // with entities has the mark and the one without entities lacks it.
                if (row.managedObject) line += " stored";
                line += std::string(" ") + row.activityType.text();
                break;
            }
            // The circle's month or quarter is not printed, so tests on these lines check how many
            // circles there are and where they stand, not what they hold.
            case Case::programComplainceActivityCell: line += "circle"; break;
            case Case::programComplianceStreakCell: line += "streak"; break;
            case Case::programWarningMessageCell: line += "warning '" + *item.text() + "'"; break;
            case Case::programCollectionsCell: line += "collection " + item.moreResources()->title; break;
            case Case::programResourcesCell: line += "resource " + item.moreResources()->title; break;
            case Case::programWrapperCell: line += "wrapper " + item.moreResources()->title; break;
        }
        lines.push_back(line);
    }
    return lines;
}

// Holds what the screen would hold and turns it into sections. A test fills the store and these
// fields, calls useDetails() when there is a program, then build() or buildWith(). The controller
// stays between builds until useDetails() drops it, so a test can also look at a second build over
// the same state.
class ProgramDashboardSnapshotTest : public DashboardTest {
public:
    std::shared_ptr<NUVProgram> program;
    std::optional<zova::ProgramWithDetails> details;
    std::vector<zova::HistoryItem> history;
    std::shared_ptr<zova::NUVStreakLevel> streakLevel;
    std::shared_ptr<zova::NUVProgramSectionExpandStatus> expandStatus;
    std::shared_ptr<ProgramDashboardDataController> controller;

    // Put together anew from the fields on each call, so a test can change history or the stored
    // records between two builds. The two handlers do nothing, as no test here taps a row.
    ProgramDashboardSnapshot::Inputs inputs() {
        return {program, details, history, streakLevel, expandStatus, [] {}, [] {}};
    }
    // The details the screen is given for the stored program: its tasks and its journey.
    void useDetails(const std::shared_ptr<NUVProgramLevelJourney>& journey = nullptr) {
        // The task list is read at the moment of this call, so the tests add their tasks first and
        // call this afterwards.
        details = zova::ProgramWithDetails{program->tasks().objects(), nullptr, std::nullopt, journey, program, nullptr};
        // With the pointer empty, the next build has to make a new controller from these details
        // instead of going on with the one from an earlier case.
        controller.reset();
    }
    std::vector<ProgramDashboardSnapshot::Section> build() {
        // Has to come first: the controller may still be null here, and the next line dereferences
        // it.
        ProgramDashboardSnapshot::updateDataController(controller, inputs());
        return ProgramDashboardSnapshot::sections(*controller, inputs());
    }
    // The sections of one build with the activity groups given, not rebuilt from the store.
    std::vector<ProgramDashboardSnapshot::Section> buildWith(std::vector<ProgramLevelActivity> groups) {
        ProgramDashboardSnapshot::updateDataController(controller, inputs());
        // Set between the two calls on purpose. The update comes first because it fills the
        // controller from the inputs, and sections() then reads the groups given here.
        controller->programLevelActivities = std::move(groups);
        return ProgramDashboardSnapshot::sections(*controller, inputs());
    }
    static Lines linesOfKind(const std::vector<ProgramDashboardSnapshot::Section>& sections, Kind kind) {
        for (const auto& section : sections)
            if (section.kind == kind) return linesOf(section.rows);
        // A marker line instead of an empty list, so that a section which is absent cannot pass
        // for one that is present without rows. The last check of SectionsFromWhatTheScreenHolds
        // depends on that difference.
        return {"(no section)"};
    }
    static std::vector<Kind> kindsOf(const std::vector<ProgramDashboardSnapshot::Section>& sections) {
        std::vector<Kind> kinds;
        for (const auto& section : sections) kinds.push_back(section.kind);
        return kinds;
    }

    // Stores a list task of the current program, so program must be set before the call. Entities
    // decide whether a finished task's row is stored and can be opened; the completed flag decides
    // whether the task gets a row of its own or merely counts as open.
    std::shared_ptr<NUVProgramTask> addListTask(std::int64_t ID, const std::string& title, bool withEntities = true,
                                                bool completed = false) {
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        task->setTaskType(std::string("list"));
        task->setUlmarTaskID(ID);
        task->setTitle(title);
        // The span runs from one day before Now to one day after it, so the task is under way at
        // the tests' time.
        task->setStartDate(Now - Day);
        task->setEndDate(Now + Day);
        if (withEntities) task->setEntities(Value(Array{taskEntity(ID)}));
        // Set just for finished tasks; an open one keeps the value a new record has.
        if (completed) task->setCompleted(true);
        return task;
    }
    // Stores a collection as two records, the metadata with title and type and the learner's own
    // record, joined by the same ID and by a direct link. The type is kept as given, unknown ones
    // included, because the tests need a type the dashboard does not show.
    std::shared_ptr<zova::NUVGuidedLearningUserData> addCollection(std::int64_t ID, const char* title,
                                                                   std::optional<std::string> type) {
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(ID);
        meta->setTitle(std::string(title));
        meta->setRecommendationType(std::move(type));
        auto record = main()->insert<zova::NUVGuidedLearningUserData>();
        record->setGuidedLearningID(ID);
        record->setLearnerID(learner());
        record->setGuidedLearningMetaData(meta);
        return record;
    }
    // The asset counterpart of addCollection(): metadata and the learner's record under one ID. An
    // asset has no recommendation type to set.
    void addAsset(std::int64_t ID, const char* title) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(ID);
        meta->setTitle(std::string(title));
        auto record = main()->insert<zova::NUVLearnAssetUserData>();
        record->setAssetID(ID);
        record->setLearnerID(learner());
        record->setMetaData(meta);
    }
};

// The required count comes before the total. The item title names the placeholders, numbered on
// from the rows already there: one done row, a total of 3 and the title "Resource" give 'Resource
// 2' and 'Resource 3'. The default title yields names such as 'Item 200'.
ProgramLevelActivity groupOf(NUVActivityType type, std::int64_t required, std::int64_t total, const char* itemTitle = "Item") {
    ProgramLevelActivity group;
    group.title = "Group";
    group.itemTitle = std::string(itemTitle);
    group.requiredForCompletion = required;
    group.totalCount = total;
    group.taskType = std::move(type);
    return group;
}

// Each call makes a new detail with an identity of its own, so two rows made with the same name
// and kind are still unequal. Copy a detail to get an equal one.
ProgramActivityDetail doneRow(const char* name, NUVActivityType::Case kind) {
    ProgramActivityDetail row;
    row.activityName = name;
    row.isCompleted = true;
    row.activityType = NUVActivityType::ofCase(kind);
    return row;
}

TEST(ProgramCellIdentifierTest, EqualByCaseAndPayload) {
    using Id = ProgramCellIdentifier;
    ProgramActivityDetail detail = doneRow("A", NUVActivityType::Case::listTasks);
    // A copy keeps the uuid, so the new name and lock set below must not make it a different row.
    ProgramActivityDetail renamed = detail;
    renamed.activityName = "B";
    renamed.isLocked = true;
    ProgramMoreResources resource{"Asset", std::nullopt, std::nullopt, true, 5, nullptr};
    zova::ProgramAction journey{"View journey", [] {}};
    // Same name as the action above but with an empty handler, which shows that the handler takes
    // no part in equality.
    zova::ProgramAction journeyAgain{"View journey", {}};
    zova::ProgramAction history{"View history", [] {}};
    ProgramStreak streak;
    streak.title = "Monthly";
    struct Pair {
        const char* what;
        Id a, b;
        bool equal;
    };
    // The pairs cover both halves of the comparison: payloads that differ within one case, and one
    // resource wrapped in two cases. Without the case in the comparison, a resource row and a
    // collection row of the same resource would be taken for one item.
    const std::vector<Pair> table{
        {"a row by its uuid alone", Id::programActivityListCell(detail), Id::programActivityListCell(renamed), true},
        {"a fresh row", Id::programActivityListCell(detail), Id::programActivityListCell(doneRow("A", NUVActivityType::Case::listTasks)), false},
        {"an action by its name, whatever its handler", Id::programActionCell(journey), Id::programActionCell(journeyAgain), true},
        {"actions of other names", Id::programActionCell(journey), Id::programActionCell(history), false},
        {"the same resource in two cases", Id::programResourcesCell(resource), Id::programCollectionsCell(resource), false},
        {"the same resource", Id::programWrapperCell(resource), Id::programWrapperCell(resource), true},
        {"no streak and no streak", Id::programComplianceStreakCell(std::nullopt), Id::programComplianceStreakCell(std::nullopt), true},
        {"no streak and a streak", Id::programComplianceStreakCell(std::nullopt), Id::programComplianceStreakCell(streak), false},
        {"a streak and an equal one", Id::programComplianceStreakCell(streak), Id::programComplianceStreakCell(streak), true},
        {"warnings by their text", Id::programWarningMessageCell("Late"), Id::programWarningMessageCell("Late"), true},
        {"warnings of other texts", Id::programWarningMessageCell("Late"), Id::programWarningMessageCell("late"), false},
        {"a text and an empty overview", Id::programWarningMessageCell(""), Id::programOverviewCell({}), false},
    };
    for (const auto& pair : table) {
        EXPECT_EQ(pair.a == pair.b, pair.equal) << pair.what;
        // Compared the other way round as well, since equality has to be symmetric for keyed
        // lookups to work.
        EXPECT_EQ(pair.b == pair.a, pair.equal) << pair.what;
        // Hashes are checked for equal pairs alone. Unequal values may share a hash, so a check on
        // them would demand more than a hash promises.
        if (pair.equal) {
            EXPECT_EQ(pair.a.hash(), pair.b.hash()) << pair.what;
        }
    }
    // Equal rows are one item of a snapshot, as the data source keys them.
    platform::SectionSnapshot<Id> outline;
    outline.append({Id::programActionCell(journey)});
    EXPECT_TRUE(outline.contains(Id::programActionCell(journeyAgain)));
    EXPECT_FALSE(outline.contains(Id::programActionCell(history)));
}

// Finished tasks come first under their titles, then placeholders up to the required count. With
// two done of five, the numbers go on at 3 and end at 5. An open task unlocks the first
// placeholder and no other.
TEST_F(ProgramDashboardSnapshotTest, ListTasksAndTheirPlaceholders) {
    struct Case {
        const char* what;
        bool openTask;
        Lines rows;
    };
    const std::vector<Case> table{
        {"an open task: the first placeholder is open",
         true,
         {"header list", "  row 'Read' done stored list", "  row 'Bare' done list", "  row 'Task 3' list",
          "  row 'Task 4' locked list", "  row 'Task 5' locked list"}},
        {"no open task: every placeholder is locked",
         false,
         {"header list", "  row 'Read' done stored list", "  row 'Bare' done list", "  row 'Task 3' locked list",
          "  row 'Task 4' locked list", "  row 'Task 5' locked list"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        program = makeProgram(1);
        // The required count of 5 sets how far the rows are filled, and the category item "Task"
        // is the name the placeholders are numbered under.
        program->currentLevel()->setTaskModules(Value(Array{Dictionary{
            {"moduleType", "list"}, {"requiredCount", 5}, {"moduleCategoryItem", "Task"}, {"moduleCategoryTitle", "Lists"}}}));
        addListTask(1, "Read", true, true);
        addListTask(2, "Bare", false, true);  // no entities: nothing to open
        // This task gets no line under its own title. Its sole effect in the expected rows is that
        // 'Task 3' loses its lock.
        if (c.openTask) addListTask(3, "Open");
        // The journey lists the two finished tasks by the same IDs they were stored with; the open
        // task 3 is not in it.
        auto journey = addJourney(1, Value(Array{Dictionary{{"id", 1}, {"taskType", "list"}}, Dictionary{{"id", 2}, {"taskType", "list"}}}));
        save();
        useDetails(journey);
        auto sections = build();
        EXPECT_EQ(kindsOf(sections), (std::vector<Kind>{Kind::programOverview, Kind::programJourney, Kind::programListTasks}));
        EXPECT_EQ(linesOfKind(sections, Kind::programListTasks), c.rows);
        // The header's figures still come from the counts.
        EXPECT_EQ(controller->programLevelActivities.front().totalCount, 5);
        // Both cases share one store and make their program with the same argument, so the first
        // program and journey must be gone before the second are made.
        main()->deleteObject(program);
        main()->deleteObject(journey);
        save();
    }
}

TEST_F(ProgramDashboardSnapshotTest, WorkshopAndResourcePlaceholders) {
    program = makeProgram(1);
    // Five workshops against the three completions below leave two placeholders, numbered 4 and 5.
    // They have no item title, hence the bare number after a blank, and unlike list placeholders
    // they are all open.
    program->currentLevel()->setWorkshopCount(5);
    auto journey = addJourney(1);
    journey->setWorkshopCompletions(Value(Array{Dictionary{{"courseTitle", "W1"}}, Dictionary{{"courseTitle", "W2"}},
                                                Dictionary{{"courseTitle", "W3"}}}));
    save();
    useDetails(journey);
    // From the store: three attended of five required.
    EXPECT_EQ(linesOfKind(build(), Kind::programWorkshops),
              (Lines{"header workshops", "  row 'W1' done workshops", "  row 'W2' done workshops", "  row 'W3' done workshops",
                     "  row ' 4' workshops", "  row ' 5' workshops"}));

    using C = NUVActivityType::Case;
    struct Case {
        const char* what;
        ProgramLevelActivity group;
        Kind kind;
        Lines rows;
    };
    // Required and total differ in each group to show which one is used. Workshops with 0 required
    // and 4 in total get nothing beyond the done row; resources with 1 required and 3 in total get
    // two more; other tasks stay at the header despite a total of 6.
    const std::vector<Case> table{
        {"workshops fill to the required count, not the total",
         groupOf(NUVActivityType::workshops({doneRow("W1", C::workshops)}), 0, 4),
         Kind::programWorkshops,
         {"header workshops", "  row 'W1' done workshops"}},
        {"resources fill to the total, locked",
         groupOf(NUVActivityType::resources({doneRow("R1", C::resources)}), 1, 3, "Resource"),
         Kind::programResources,
         {"header resources", "  row 'R1' done resources", "  row 'Resource 2' locked resources",
          "  row 'Resource 3' locked resources"}},
        {"other tasks get no placeholders",
         groupOf(NUVActivityType::otherTasks({}), 2, 6),
         Kind::programOtherTasks,
         {"header other"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        // The program and details from above stay in place and just the groups are swapped, so any
        // difference between the cases comes from the group.
        EXPECT_EQ(linesOfKind(buildWith({c.group}), c.kind), c.rows);
    }
}

// A count from stored data can be huge, and a row for each would exhaust memory. The rows stop at
// PlaceholderLimit and the cut is logged once, for the one group that needed it.
TEST_F(ProgramDashboardSnapshotTest, PlaceholdersStopAtTheLimitWithOneLogLine) {
    std::vector<std::string> logged;
    zova::NUVConsole::setSink([&](zova::NUVConsole::Level, const std::string& entry) { logged.push_back(entry); });
    program = makeProgram(1);
    save();
    useDetails();
    // The total of 4'000'000'000 does not fit a signed 32-bit integer, so it also shows that the
    // count stays whole up to the log line. The second group, with 7, lies under the limit and
    // must not be cut or logged.
    auto sections = buildWith({groupOf(NUVActivityType::listTasks({}), 1'000'000'000, 4'000'000'000), 
                               groupOf(NUVActivityType::resources({}), 1, 7)});
    // Taken down before the ASSERT lines, which can leave the test early. The sink refers to the
    // local vector and must not outlive it.
    zova::NUVConsole::setSink({});
    auto list = linesOfKind(sections, Kind::programListTasks);
    // One header and then the placeholders. No row is done here, so the numbering starts at 1 and
    // the last name, 'Item 200', shows the limit itself.
    ASSERT_EQ(list.size(), 1u + ProgramDashboardSnapshot::PlaceholderLimit);
    EXPECT_EQ(list.back(), "  row 'Item 200' locked list");
    // One header and seven placeholders; the cut in the list group takes nothing from this one.
    EXPECT_EQ(linesOfKind(sections, Kind::programResources).size(), 8u) << "a group under the limit is whole";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("4000000000"), std::string::npos) << logged[0];
}

// The header and twelve circles are the same for both views. What follows depends on two things:
// being behind brings the warning, and monthly periods bring the streak row, in that order.
TEST_F(ProgramDashboardSnapshotTest, ComplianceRowsOfMonthlyAndQuarterlyPrograms) {
    struct Case {
        const char* what;
        const char* view;
        bool behind;
        Lines tail;  // the rows after the twelve circles
    };
    const std::vector<Case> table{
        {"monthly, on time: the streak row", "MONTHLY", false, {"  streak"}},
        {"monthly, behind: the warning, then the streak row", "MONTHLY", true, {"  warning 'Catch up'", "  streak"}},
        // Twelve quarters are twelve periods too: no streak row.
        {"quarterly: no streak row", "QUARTERLY", false, {}},
        {"quarterly, behind: the warning alone", "QUARTERLY", true, {"  warning 'Catch up'"}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        program = makeProgram(local(2026, 1, 2));
        auto level = program->currentLevel();
        level->setWarningMessage(std::string("Catch up"));
        // A threshold of 1 means a single missed period is enough, so the one open task added
        // further down brings up the warning.
        level->setTaskModules(Value(Array{Dictionary{{"moduleType", "calendar"}, {"requiredCount", 1}, {"warningMessageThreshold", 1}}}));
        const bool monthly = std::string(c.view) == "MONTHLY";
        // July starts both a month and a quarter, so the same date serves as the current period in
        // either view.
        auto current = addTask(program, 2026, 7, 1, c.view);
        current->setCalendarTaskMonth(7);
        current->setEntities(Value(Array{taskEntity(9)}));
        // The period before holds an open task when the learner is behind.
        if (c.behind) addTask(program, 2026, monthly ? 6 : 4, 2, c.view);
        auto journey = addJourney(local(2026, 1, 2));
        save();
        useDetails(journey);
        auto rows = linesOfKind(build(), Kind::programCalendarTasks);
        Lines expected{"header calendar"};
        for (int i = 0; i < 12; ++i) expected.push_back("  circle");
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(rows, expected);
        // Ties the streak row to the program's own answer: twelve circles alone do not make the
        // periods monthly.
        EXPECT_EQ(program->hasMonthlyCompliancePeriods(), monthly);
        // The tasks are removed while the program still leads to them. A task left behind could
        // count as a period in the next case, which uses the same dates.
        for (const auto& task : program->tasks().objects()) main()->deleteObject(task);
        main()->deleteObject(program);
        main()->deleteObject(journey);
        save();
    }
}

TEST_F(ProgramDashboardSnapshotTest, SectionsFromWhatTheScreenHolds) {
    // The action rows take their names from these keys, so the texts are fixed here for the
    // expected lines to match.
    useTexts(Dictionary{{"VST.PROGRAM.VIEWJOURNEY.TITLE", "View journey"}, {"VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE", "View history"}});
    // No details at all: a data controller without program, the overview and journey only.
    auto bare = build();
    EXPECT_EQ(kindsOf(bare), (std::vector<Kind>{Kind::programOverview, Kind::programJourney}));
    EXPECT_EQ(linesOfKind(bare, Kind::programJourney), (Lines{"progress", "action View journey"}));
    EXPECT_FALSE(controller->program);
    // A calendar group while the data controller has no program: the header alone.
    EXPECT_EQ(linesOfKind(buildWith({groupOf(NUVActivityType::calendarTasks({}), 1, 1)}), Kind::programCalendarTasks),
              (Lines{"header calendar"}));

    program = makeProgram(1);
    // Hiding the journey takes away the action row but neither the section nor its progress row.
    program->setHideJourney(true);
    addCollection(40, "Wrapped", std::string("WRAPPER"));
    // The entity below calls 41 a COLLECTION, yet its stored type is one the dashboard has no row
    // for. The stored type wins and the entry is dropped.
    addCollection(41, "Odd", std::string("SPOTLIGHT"));
    addCollection(42, "Course list", std::string("COLLECTION"));
    addAsset(50, "Guide");
    auto more = main()->insert<zova::NUVProgramLevelSection>();
    more->setEntities(Value(Array{Dictionary{{"entityId", 40}, {"entityType", "WRAPPER"}},
                                  Dictionary{{"entityId", 41}, {"entityType", "COLLECTION"}},
                                  Dictionary{{"entityId", 42}, {"entityType", "COLLECTION"}},
                                  Dictionary{{"entityId", 50}, {"entityType", "ASSET"}},
                                  // Named twice: one row (a section holds an item once).
                                  Dictionary{{"entityId", 50}, {"entityType", "ASSET"}}}));
    program->setCurrentLevelResource(more);
    save();
    useDetails();
    // One entry is enough to bring up the history section. Its row is the action that leads to the
    // history, not the entry itself.
    history.push_back({nullptr, "Done", zova::HistoryType::Task, 1, std::nullopt});
    auto full = build();
    EXPECT_EQ(kindsOf(full), (std::vector<Kind>{Kind::programOverview, Kind::programJourney, Kind::programHistory, Kind::moreResources}));
    EXPECT_EQ(linesOfKind(full, Kind::programJourney), (Lines{"progress"})) << "hidden journey: no action row";
    EXPECT_EQ(linesOfKind(full, Kind::programHistory), (Lines{"action View history"}));
    // The entry of an unknown collection type is left out.
    EXPECT_EQ(linesOfKind(full, Kind::moreResources), (Lines{"wrapper Wrapped", "collection Course list", "resource Guide"}));

    // Every entry left out: the section stays, without rows.
    more->setEntities(Value(Array{Dictionary{{"entityId", 41}, {"entityType", "COLLECTION"}}}));
    history.clear();
    // useDetails() is not called again, so the controller of the previous build is passed in, and
    // the changed entities and the emptied history must still show.
    auto leftOut = build();
    EXPECT_EQ(kindsOf(leftOut), (std::vector<Kind>{Kind::programOverview, Kind::programJourney, Kind::moreResources}));
    // An empty list, not the "(no section)" marker: the section is there but has no rows.
    EXPECT_EQ(linesOfKind(leftOut, Kind::moreResources), Lines{});
}

// Follows two builds through a real data source. The first shows that the stored flags open or
// close the groups; the second shows which rows keep their identity and that apply() leaves
// sections standing.
TEST_F(ProgramDashboardSnapshotTest, StoredFlagsOpenGroupsAndTheDataSourceKeepsSections) {
    program = makeProgram(1);
    // Two required and no list task finished, so both rows under the header are placeholders,
    // which makes three items when the group is open.
    program->currentLevel()->setTaskModules(Value(Array{Dictionary{{"moduleType", "list"}, {"requiredCount", 2}}}));
    program->currentLevel()->setWorkshopCount(1);
    addListTask(1, "Read");
    auto journey = addJourney(1, Value(Array{Dictionary{{"id", 1}, {"taskType", "list"}}}));
    expandStatus = main()->insert<zova::NUVProgramSectionExpandStatus>();
    // The flags differ on purpose, one group open and one closed, so a default applied to both
    // would fail one of the checks.
    expandStatus->setIsListTaskOpen(true);
    expandStatus->setIsWorkShopOpen(false);
    save();
    useDetails(journey);
    history.push_back({nullptr, "Done", zova::HistoryType::Task, 1, std::nullopt});

    auto grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, 375, 700},
                                                     std::make_shared<platform::CompositionalLayout>(platform::LayoutSection{}));
    // A plain cell will do, as the checks read the snapshots and not the cells.
    auto source = zova::ProgramDashboardDataSource::make(grid, [](platform::GridView&, const platform::IndexPath&, const ProgramCellIdentifier&) {
        return std::make_shared<platform::GridListCell>();
    });
    ProgramDashboardSnapshot::apply(*source, controller, inputs());
    // A copy, so the second apply() cannot alter what the later comparisons are made against.
    const auto first = source->snapshot();
    EXPECT_EQ(first.sectionIdentifiers(), (std::vector<Kind>{Kind::programOverview, Kind::programJourney, Kind::programListTasks,
                                                             Kind::programWorkshops, Kind::programHistory}));
    auto lists = source->snapshot(Kind::programListTasks);
    auto listHeader = lists.rootItems().front();
    EXPECT_TRUE(lists.isExpanded(listHeader)) << "its stored flag is on";
    EXPECT_FALSE(listHeader.activity()->isExpanded) << "the group's own field plays no part";
    // The source's snapshot counts the rows that show, while the section snapshot holds the
    // children of a closed group too. That is why the closed workshops count 1 here though their
    // outline has a placeholder.
    EXPECT_EQ(first.itemIdentifiers(Kind::programListTasks).size(), 3u) << "open: the header and both rows show";
    auto workshops = source->snapshot(Kind::programWorkshops);
    EXPECT_FALSE(workshops.isExpanded(workshops.rootItems().front()));
    EXPECT_EQ(first.itemIdentifiers(Kind::programWorkshops).size(), 1u) << "closed: the header alone shows";

    // A second build with nothing changed: the rows made here are new items, the rest stay.
    auto listRowsBefore = lists.items();
    // With no history, sections() no longer yields that section, so the checks below can show that
    // apply() keeps the one already in the source.
    history.clear();
    ProgramDashboardSnapshot::apply(*source, controller, inputs());
    const auto second = source->snapshot();
    EXPECT_EQ(second.sectionIdentifiers(), first.sectionIdentifiers()) << "no section is removed, history included";
    EXPECT_EQ(second.itemIdentifiers(Kind::programOverview), first.itemIdentifiers(Kind::programOverview));
    EXPECT_EQ(second.itemIdentifiers(Kind::programJourney), first.itemIdentifiers(Kind::programJourney));
    EXPECT_EQ(second.itemIdentifiers(Kind::programHistory), first.itemIdentifiers(Kind::programHistory));
    auto listRowsAfter = source->snapshot(Kind::programListTasks).items();
    ASSERT_EQ(listRowsAfter.size(), listRowsBefore.size());
    EXPECT_EQ(listRowsAfter[0], listRowsBefore[0]) << "the header";
    // Placeholders get a new uuid in each build, so the same position holds an unequal item. The
    // header is compared by other means and stays equal, which is why the loop starts at 1.
    for (std::size_t i = 1; i < listRowsAfter.size(); ++i) EXPECT_FALSE(listRowsAfter[i] == listRowsBefore[i]) << i;
    auto workshopRows = source->snapshot(Kind::programWorkshops).items();
    EXPECT_FALSE(workshopRows.back() == workshops.items().back()) << "a workshop placeholder is made fresh too";
}

}  // namespace programdashboardsnapshottest
