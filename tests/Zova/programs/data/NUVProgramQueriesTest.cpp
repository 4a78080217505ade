// What a stored program answers: its current and upcoming sublevels, the tasks the learner sees,
// its visibility after opt-in and opt-out, its learner-program summary and the matching rules of
// the import; and whether the learner holds any of an item's entities.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programqueriestest {

using namespace programtest;

namespace {

// Milliseconds, the unit of the stored dates: the case that ended a millisecond ago just subtracts
// 1 from the end date.
constexpr std::int64_t Hour = 3'600'000;
// New York is four hours behind UTC in July: a server time T reads as T + 4 h locally.
constexpr std::int64_t Shift = 4 * Hour;

// The helpers insert records straight into the main context instead of running an import, so a
// test sets just the fields it is about and leaves the others as a fresh insert has them.
class NUVProgramQueriesTest : public ProgramStoreTest {
protected:
    // A program with one current level whose current sublevel has the ID.
    std::shared_ptr<NUVProgram> makeProgram(std::optional<std::int64_t> currentSublevelID = std::nullopt) {
        auto program = main()->insert<NUVProgram>();
        auto level = main()->insert<NUVProgramLevel>();
        level->setIsCurrent(true);
        level->setProgram(program);
        // Without an ID the program still has a current level but no current sublevel, a state
        // that several tests rely on.
        if (currentSublevelID) {
            auto sublevel = main()->insert<NUVProgramSublevel>();
            sublevel->setIsCurrent(true);
            sublevel->setUlmarSublevelID(*currentSublevelID);
            sublevel->setLevel(level);
        }
        return program;
    }
    std::shared_ptr<NUVProgramTask> addTask(const std::shared_ptr<NUVProgram>& program) {
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        // The count is read after the task has been linked and grows with the program, so tasks
        // added one after another get different recommendation IDs.
        task->setRecommendationID(static_cast<std::int64_t>(program->tasks().count()));
        return task;
    }
    // A task whose local window runs from one hour ago to one hour ahead.
    std::shared_ptr<NUVProgramTask> activeTask(const std::shared_ptr<NUVProgram>& program) {
        auto task = addTask(program);
        // Shift is subtracted because the stored date is server time: Now - 1 h - 4 h reads
        // locally as Now - 1 h. Without it the window would lie four hours ahead and the task
        // would not have started yet.
        task->setStartDate(Now - Hour - Shift);
        task->setEndDate(Now + Hour - Shift);
        return task;
    }
    static Dictionary entity(std::int64_t ID, const char* type) { return Dictionary{{"entityId", ID}, {"entityType", type}}; }
};

// Each case starts from a task that would be listed and changes one thing about it, so a task
// missing from the result can be put down to that change.
TEST_F(NUVProgramQueriesTest, VisibleTasks) {
    using Setup = std::function<void(NUVProgramTask&)>;
    struct Case {
        const char* what;
        // Staging lifts the date check but not the visibility flag: a task that ended 400 days ago
        // is listed there, one marked invisible still is not.
        bool staging;
        // Compared with the task's associated sublevels. If the program has no current sublevel,
        // or the task's list is empty, the association rules nothing out.
        std::optional<std::int64_t> currentSublevel;
        // Runs after activeTask has set the window, so it can overwrite either date.
        Setup setup;
        bool listed;
    } cases[] = {
        {"window around now", false, std::nullopt, [](NUVProgramTask&) {}, true},
        {"ends exactly now (local)", false, std::nullopt, [](NUVProgramTask& t) { t.setEndDate(Now - Shift); }, true},
        {"ended a millisecond ago", false, std::nullopt, [](NUVProgramTask& t) { t.setEndDate(Now - Shift - 1); }, false},
        {"starts exactly now", false, std::nullopt, [](NUVProgramTask& t) { t.setStartDate(Now - Shift); }, true},
        {"start equal to end", false, std::nullopt,
         [](NUVProgramTask& t) {
             // Each bound would pass by itself, as the cases that end or start exactly now show.
             // The task is left out because a window needs its start before its end.
             t.setStartDate(Now - Shift);
             t.setEndDate(Now - Shift);
         },
         false},
        {"no start", false, std::nullopt, [](NUVProgramTask& t) { t.setStartDate(std::nullopt); }, false},
        {"completed", false, std::nullopt, [](NUVProgramTask& t) { t.setCompleted(true); }, false},
        {"marked invisible", false, std::nullopt, [](NUVProgramTask& t) { t.setIsVisible(false); }, false},
        {"ended last year", false, std::nullopt, [](NUVProgramTask& t) { t.setEndDate(Now - 400 * 24 * Hour); }, false},
        {"ended last year, in staging", true, std::nullopt, [](NUVProgramTask& t) { t.setEndDate(Now - 400 * 24 * Hour); },
         true},
        {"marked invisible, in staging", true, std::nullopt, [](NUVProgramTask& t) { t.setIsVisible(false); }, false},
        {"of sublevels 5 and 7, at 7", false, 7,
         [](NUVProgramTask& t) { t.setAssociatedSublevelIds(Value(Array{5, 7})); }, true},
        {"of sublevels 5 and 7, at 6", false, 6,
         [](NUVProgramTask& t) { t.setAssociatedSublevelIds(Value(Array{5, 7})); }, false},
        {"a compliance task of sublevels 5 and 7, at 6", false, 6,
         [](NUVProgramTask& t) {
             // The same list at sublevel 6 hides an ordinary task; the compliance flag overrides
             // the mismatch.
             t.setAssociatedSublevelIds(Value(Array{5, 7}));
             t.setIsComplianceTask(true);
         },
         true},
        {"of sublevels 5 and 7, no current sublevel", false, std::nullopt,
         [](NUVProgramTask& t) { t.setAssociatedSublevelIds(Value(Array{5, 7})); }, true},
        {"an empty list of sublevels, at 6", false, 6, [](NUVProgramTask& t) { t.setAssociatedSublevelIds(Value(Array{})); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the staging rows are followed by rows that expect the date
        // check to apply.
        setStaging(c.staging, "en_US");
        // A new program per case keeps earlier tasks out of the result, so its size can only be 1
        // or 0.
        auto program = makeProgram(c.currentSublevel);
        auto task = activeTask(program);
        c.setup(*task);
        auto visible = program->visibleTasks();
        // The result can be tested apart from being empty, and it has to be there before its size
        // is read; a program with no listed task still gives an empty list.
        ASSERT_TRUE(visible);
        EXPECT_EQ(visible->size(), c.listed ? 1u : 0u);
    }
}

// Goes from the current sublevel to those after it, then to the compliance flag and the display
// order of tasks. The parts share one program, so their order matters: the flag checks clear the
// level's current mark, which the upcoming sublevels depend on.
TEST_F(NUVProgramQueriesTest, SublevelsComplianceAndOrder) {
    auto program = makeProgram(7);
    auto level = program->levels().objects().front();
    auto current = program->currentSublevel();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->ulmarSublevelID(), 7);
    EXPECT_TRUE(program->upcomingSublevels().empty()) << "the current sublevel has no position";
    // Position 2 becomes the reference. Of the sublevels added next, 1 and 2 are not past it, 5
    // has no flag at all, one has no position and 6 is itself marked current, which leaves 3 and
    // 4.
    current->setDisplayPosition(2);
    for (auto [position, flag] : std::vector<std::pair<std::optional<std::int64_t>, std::optional<bool>>>{
             {1, false}, {2, false}, {3, false}, {4, false}, {5, std::nullopt}, {std::nullopt, false}, {6, true}}) {
        auto sublevel = main()->insert<NUVProgramSublevel>();
        sublevel->setDisplayPosition(position);
        sublevel->setIsCurrent(flag);
        sublevel->setLevel(level);
    }
    std::vector<std::int64_t> upcoming;
    for (const auto& s : program->upcomingSublevels()) upcoming.push_back(*s->displayPosition());
    // Sorted here because the test fixes which sublevels are upcoming, not the order they come in.
    std::sort(upcoming.begin(), upcoming.end());
    EXPECT_EQ(upcoming, (std::vector<std::int64_t>{3, 4}));

    // The flags decide, not the relations.
    level->setIsCurrent(false);
    program->setCurrentLevel(level);
    level->setCurrentSubLevel(current);
    EXPECT_FALSE(program->currentSublevel());
    EXPECT_TRUE(program->upcomingSublevels().empty());
    EXPECT_NE(program->learnerProgramDetails().find("sublevels"), nullptr) << "the summary follows the relations";

    EXPECT_FALSE(program->hasComplianceTasks());
    // A task whose flag is explicitly false must not count, so the answer changes only with the
    // second task.
    addTask(program)->setIsComplianceTask(false);
    EXPECT_FALSE(program->hasComplianceTasks());
    addTask(program)->setIsComplianceTask(true);
    EXPECT_TRUE(program->hasComplianceTasks());

    std::vector<std::shared_ptr<NUVProgramTask>> tasks;
    for (std::optional<std::int64_t> position : {std::optional<std::int64_t>(3), std::optional<std::int64_t>(),
                                                 std::optional<std::int64_t>(1), std::optional<std::int64_t>(-1)}) {
        tasks.push_back(addTask(program));
        tasks.back()->setDisplayPosition(position);
    }
    // Sorts the vector in place. A task without a position sorts as if it had 0, so 3, none, 1, -1
    // becomes -1, none, 1, 3.
    NUVProgram::tasksSortedByDisplayPosition(tasks);
    std::vector<std::int64_t> order;
    // No task here has position 0, so the 0 in the expected order stands for the one without a
    // position.
    for (const auto& t : tasks) order.push_back(t->displayPosition().value_or(0));
    EXPECT_EQ(order, (std::vector<std::int64_t>{-1, 0, 1, 3}));
}

// Two rules decide. Where program and current sublevel are both opt-in, an opt-in time is needed
// and must be later than any opt-out. Where opting out is enabled, an opt-out time hides the
// program even if a later opt-in exists, as 2000 after 1000 shows in the last case.
TEST_F(NUVProgramQueriesTest, VisibilityAfterOptInAndOptOut) {
    struct Case {
        const char* what;
        std::optional<bool> optInEnabled, sublevelOptIn, optOutEnabled;
        // A time of 0 counts as no time: opting in at 0 does not show an opt-in program, and
        // leaving at 0 does not hide one.
        std::optional<std::int64_t> optIn, optOut;
        bool visible;
    } cases[] = {
        {"no opt-in time", true, true, false, std::nullopt, std::nullopt, false},
        {"opt-in time 0", true, true, false, 0, std::nullopt, false},
        {"opted in after opting out", true, true, false, 2000, 1000, true},
        {"opted out after opting in", true, true, false, 1000, 2000, false},
        {"opted in once", true, true, false, 2000, std::nullopt, true},
        {"the current sublevel is not opt-in", true, false, false, std::nullopt, std::nullopt, true},
        {"not an opt-in program", false, true, false, std::nullopt, std::nullopt, true},
        {"left", false, std::nullopt, true, std::nullopt, 1, false},
        {"leaving allowed, never left", false, std::nullopt, true, std::nullopt, std::nullopt, true},
        {"left at time 0", false, std::nullopt, true, std::nullopt, 0, true},
        {"opted in again after leaving", true, true, true, 2000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ID only serves to create a current sublevel, which carries the second opt-in flag
        // and is dereferenced below.
        auto program = makeProgram(1);
        program->setOptInEnabled(c.optInEnabled);
        program->setOptOutEnabled(c.optOutEnabled);
        program->setOptInTimestamp(c.optIn);
        program->setOptOutTimestamp(c.optOut);
        program->currentSublevel()->setOptInEnabled(c.sublevelOptIn);
        EXPECT_EQ(program->isVisibleToLearner(), c.visible);
        // The summary must give the same answer as the direct question.
        EXPECT_EQ(program->learnerProgramDetails()["isVisible"], Value(c.visible));
    }
}

// Builds the summary up in stages, comparing whole dictionaries at the start and end so that an
// extra key fails as well as a missing one. A missing title or description is given as empty text,
// while a missing store leaves its key out.
TEST_F(NUVProgramQueriesTest, LearnerProgramSummary) {
    auto program = makeProgram();
    program->setUlmarProgramID(10);
    EXPECT_EQ(program->learnerProgramDetails(),
              (Dictionary{{"ulmarProgramID", 10}, {"title", ""}, {"desc", ""}, {"isVisible", true}}));
    auto level = program->levels().objects().front();
    level->setUlmarLevelID(501);
    level->setTitle(std::string("Level"));
    level->setBadgeIDs(Value(Array{3}));
    program->setCurrentLevel(level);
    program->setStoreTrelbyID(7);
    program->setTitle(std::string("Program"));
    EXPECT_EQ(program->learnerProgramDetails().find("sublevels"), nullptr) << "no current sublevel";
    // Never marked as current: the summary finds it through the level's relation set below.
    auto sublevel = main()->insert<NUVProgramSublevel>();
    sublevel->setLevel(level);
    sublevel->setUlmarSublevelID(13001);
    // This text comes out as the description of the sublevel, whose title stays empty.
    sublevel->setTitleDesc(std::string("Step"));
    sublevel->setOptInEnabled(false);
    level->setCurrentSubLevel(sublevel);
    // The level is reported inside the sublevel's entry, not beside it, which is why a current
    // level without a current sublevel added nothing above.
    Dictionary levelDetails{{"ulmarLevelID", 501}, {"title", "Level"}, {"desc", ""}, {"badgeIDs", Array{3}}};
    Dictionary sublevelDetails{{"ulmarSubLevelID", 13001}, {"title", ""}, {"desc", "Step"}, {"level", levelDetails},
                               {"optInEnabled", false}};
    EXPECT_EQ(program->learnerProgramDetails(),
              (Dictionary{{"ulmarProgramID", 10}, {"storeTrelbyId", 7}, {"title", "Program"}, {"desc", ""},
                          {"isVisible", true}, {"sublevels", Array{Value(sublevelDetails)}}}));
}

TEST_F(NUVProgramQueriesTest, ImportMatchingRules) {
    auto program = makeProgram();
    program->setRecommendationID(100);
    // A program without a store does not match store 0 either, so a missing store is not treated
    // as 0.
    EXPECT_FALSE(NUVProgram::matchesRecommendationID(*program, 100, 0)) << "no store";
    program->setStoreTrelbyID(7);
    EXPECT_TRUE(NUVProgram::matchesRecommendationID(*program, 100, 7));
    EXPECT_FALSE(NUVProgram::matchesRecommendationID(*program, 100, 8));
    EXPECT_FALSE(NUVProgram::matchesRecommendationID(*program, 101, 7));

    struct Case {
        const char* what;
        // Matched against recommendation 5 and the program's store 7. An integer store has to be
        // equal, even 0 or a negative one; a store that is missing or is text is ignored, so "8"
        // still matches.
        Dictionary entry;
        bool matches;
    } cases[] = {
        {"same store", {{"recommendationType", "TASK"}, {"recommendationID", 5}, {"storeTrelbyId", 7}}, true},
        {"no store", {{"recommendationType", "TASK"}, {"recommendationID", 5}}, true},
        {"a store that is no integer", {{"recommendationType", "TASK"}, {"recommendationID", 5}, {"storeTrelbyId", "8"}}, true},
        {"store 0", {{"recommendationType", "TASK"}, {"recommendationID", 5}, {"storeTrelbyId", 0}}, false},
        {"a negative store", {{"recommendationType", "TASK"}, {"recommendationID", 5}, {"storeTrelbyId", -7}}, false},
        {"another store", {{"recommendationType", "TASK"}, {"recommendationID", 5}, {"storeTrelbyId", 8}}, false},
        {"lower-case type", {{"recommendationType", "task"}, {"recommendationID", 5}}, false},
        {"another ID", {{"recommendationType", "TASK"}, {"recommendationID", 6}}, false},
        {"ID as text", {{"recommendationType", "TASK"}, {"recommendationID", "5"}}, false},
        {"no type", {{"recommendationID", 5}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(NUVProgram::matchesTaskRecommendation(c.entry, 5, *program), c.matches) << c.what;

    // Levels and sublevels: a store of 0 or below, or none, asks nothing.
    for (auto [store, matches] : std::vector<std::pair<Value, bool>>{
             {Value(7), true}, {Value(0), true}, {Value(-1), true}, {Value(), true}, {Value(8), false}, {Value("8"), true}}) {
        // A level is identified by ulmarLevelID, whereas the sublevel entry below uses
        // recommendationID.
        Dictionary level{{"recommendationType", "LEVEL"}, {"ulmarLevelID", 501}, {"storeTrelbyId", store}};
        Dictionary sub{{"recommendationType", "SUBLEVEL"}, {"recommendationID", 3001}, {"storeTrelbyId", store}};
        EXPECT_EQ(NUVProgramLevel::matchesLevelItem(level, 501, *program), matches);
        EXPECT_EQ(NUVProgramLevel::matchesSublevelItem(sub, 3001, *program), matches);
        // The level entry has another type and also no recommendationID, so it must not pass as a
        // sublevel whatever its store.
        EXPECT_FALSE(NUVProgramLevel::matchesSublevelItem(level, 3001, *program));
    }
}

// The type selects both the kind of record and the ID to look for: ASSET finds neither courses nor
// collections, and a collection is found by its principal ID 4300, not by its asset ID 4003.
TEST_F(NUVProgramQueriesTest, AvailableEntitiesByType) {
    importLearnAssets();  // 4001 a resource, 4002 a course, 4003 a collection of principal 4300
    struct Case {
        const char* what;
        // One held entity is enough. Elements that are no dictionary, such as the 5 in the last
        // case, are passed over and do not end the search.
        Array entities;
        bool available;
    } cases[] = {
        {"none", {}, false},
        {"without an ID", {Value(Dictionary{{"entityType", "ASSET"}})}, false},
        {"ID as text", {Value(Dictionary{{"entityId", "4001"}, {"entityType", "ASSET"}})}, false},
        {"an asset held", {Value(entity(4001, "ASSET"))}, true},
        {"a course as an asset", {Value(entity(4002, "ASSET"))}, false},
        {"a collection as an asset", {Value(entity(4003, "ASSET"))}, false},
        {"a course", {Value(entity(4002, "COURSE"))}, true},
        {"an asset as a course", {Value(entity(4001, "COURSE"))}, false},
        {"a collection by principal ID", {Value(entity(4300, "RECOMMENDATION"))}, true},
        {"a collection by asset ID", {Value(entity(4003, "RECOMMENDATION"))}, false},
        {"a wrapper", {Value(entity(4001, "WRAPPER"))}, false},
        {"an asset not held", {Value(entity(4999, "ASSET"))}, false},
        {"one of two held", {Value(entity(4999, "ASSET")), Value(5), Value(entity(4002, "COURSE"))}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NUVProgram::hasAvailableEntities(c.entities, main()), c.available) << c.what;

    // The records imported above stay in the store; only the signed-in learner changes, so the
    // same asset that was available before no longer is.
    signIn(OtherLearner);
    EXPECT_FALSE(NUVProgram::hasAvailableEntities({Value(entity(4001, "ASSET"))}, main())) << "another learner's records";
    // Back to the first learner, so that the lock is the only difference from the earlier case of
    // asset 4999, which gave false.
    signIn(Learner);

    // A count that fails counts as available.
    sqlite3* lock = nullptr;
    // A second connection to the same database file, since a lock held by one connection is what
    // makes another one fail.
    ASSERT_EQ(sqlite3_open(zova::NUVPersistentStore::commonDatabasePath().c_str(), &lock), SQLITE_OK);
    // A plain BEGIN would take no lock until its first statement. EXCLUSIVE takes it at once and,
    // outside WAL mode, keeps other connections from reading too, so the count cannot run.
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // An EXPECT, so that the lock is released and the connection closed even if the check fails.
    EXPECT_TRUE(NUVProgram::hasAvailableEntities({Value(entity(4999, "ASSET"))}, main()));
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
}

}  // namespace
}  // namespace programqueriestest
