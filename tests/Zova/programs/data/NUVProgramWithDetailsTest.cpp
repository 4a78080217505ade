// The learner's programs with their dashboard pieces: one record per program and store, by
// title, the tasks in their dashboard order, the streak and the journey, on the main thread.

#include <gtest/gtest.h>

#include "Platform/runtime/DispatchQueue.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace programwithdetailstest {

using namespace dashboardtest;
using zova::NUVProgramPersistenceService;
using zova::ProgramWithDetails;

namespace {

// The two helpers reduce a fetch to plain values that can be compared: fetch() turns the
// asynchronous call into a returned vector, titlesOf() turns records into their titles in the
// order received.
class NUVProgramWithDetailsTest : public DashboardTest {
protected:
    // The completion writes into locals captured by reference, so it has to have run before this
    // method returns; drain() stands between the call and the checks for that. The call count
    // tells an empty result apart from no answer at all.
    std::vector<ProgramWithDetails> fetch(std::optional<std::int64_t> programID, std::optional<std::int64_t> storeID) {
        std::vector<ProgramWithDetails> result;
        int calls = 0;
        bool onMain = false;
        NUVProgramPersistenceService::fetchProgramWithDetails(programID, storeID, [&](const auto& programs) {
            ++calls;
            onMain = platform::isMainThread();
            result = programs;
        });
        drain();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        return result;
    }
    static std::vector<std::string> titlesOf(const std::vector<ProgramWithDetails>& records) {
        std::vector<std::string> titles;
        for (const auto& record : records) titles.push_back(record.program->title().value_or("?"));
        return titles;
    }
};

TEST_F(NUVProgramWithDetailsTest, OneRecordPerProgramAndStore) {
    // Titles are compared without regard to case: in byte order "Beta" would come before "alpha"
    // and be the record kept for the shared key.
    makeProgram(1)->setTitle("Beta");
    makeProgram(1)->setTitle("alpha");  // the same program and store: sorts first, kept
    makeProgram(1, ProgramID, StoreID + 1)->setTitle("gamma");
    auto bare = main()->insert<NUVProgram>();  // no tasks, no levels
    bare->setLearnerID(learner());
    bare->setUlmarProgramID(ProgramID + 5);
    bare->setStoreTrelbyID(0);
    // By title this program would come first, so its absence from the results is due to its having
    // neither tasks nor levels.
    bare->setTitle("Aaa");
    // Unseen: no record, but it holds its key against the one after it.
    auto unseen = makeProgram(1, ProgramID + 9);
    // "delta" sorts ahead of "Epsilon" once case is ignored, takes the key of ProgramID + 9 and
    // yields nothing, being opted out; "Epsilon" then repeats a key already taken and yields
    // nothing either.
    unseen->setTitle("delta");
    unseen->setOptOutEnabled(true);
    unseen->setOptOutTimestamp(5);
    makeProgram(1, ProgramID + 9)->setTitle("Epsilon");
    auto foreign = makeProgram(1, ProgramID + 20);
    foreign->setLearnerID(OtherLearner);
    save();

    EXPECT_EQ(titlesOf(fetch(std::nullopt, std::nullopt)), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_EQ(titlesOf(fetch(ProgramID, StoreID)), (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(titlesOf(fetch(ProgramID, std::nullopt)), (std::vector<std::string>{"alpha", "gamma"}))
        << "a program id without a store id reads them all";
    EXPECT_TRUE(fetch(ProgramID + 5, 0).empty()) << "no tasks and no levels";
    signOut();
    EXPECT_TRUE(fetch(std::nullopt, std::nullopt).empty());
}

TEST_F(NUVProgramWithDetailsTest, TasksStreakAndJourney) {
    auto program = makeProgram(1);
    struct Planned {
        const char* title;
        std::optional<bool> completed;
        std::optional<std::int64_t> end;
    } planned[] = {
        {"c", true, 5}, {"b", false, 9}, {"a", false, 9}, {"z", false, std::nullopt},
        {"d", std::nullopt, 20}, {"e", std::nullopt, std::nullopt}, {"f", true, std::nullopt},
    };
    for (const Planned& row : planned) {
        auto task = main()->insert<NUVProgramTask>();
        task->setProgram(program);
        task->setTitle(std::string(row.title));
        task->setCompleted(row.completed);
        task->setEndDate(row.end);
    }
    auto streak = main()->insert<zova::NUVMonthlyStreak>();
    streak->setLearnerID(learner());
    streak->setProgramID(ProgramID);
    streak->setCount(4);
    auto journey = addJourney(10);
    save();
    auto records = fetch(ProgramID, StoreID);
    ASSERT_EQ(records.size(), 1u);
    const ProgramWithDetails& record = records.front();
    ASSERT_TRUE(record.tasks);
    std::string order;
    for (const auto& task : *record.tasks) order += task->title().value_or("?");
    // The order comes from three keys. Completed: unset (e, d), then false (z, a, b), then true
    // (f, c). Within each group a task without an end date comes first, so e precedes d, z
    // precedes a and b, and f precedes c. Tasks a and b share end date 9 and fall back to the
    // title.
    EXPECT_EQ(order, "edzabfc");
    // Streak, journey and program are compared with the objects inserted above, so the record has
    // to hold those very instances.
    EXPECT_EQ(record.monthlyStreak, streak);
    EXPECT_EQ(record.currentLevelJourney, journey);
    EXPECT_EQ(record.program, program);
    EXPECT_FALSE(record.currentSublevel);
}

// Asked for one program, or for all, each record holds its own program's tasks (a same-keyed
// record's included), never another program's of the learner.
TEST_F(NUVProgramWithDetailsTest, EachRecordHoldsOnlyItsOwnProgramsTasks) {
    auto named = [&](const std::shared_ptr<NUVProgram>& program, const char* title, std::initializer_list<const char*> tasks) {
        program->setTitle(std::string(title));
        for (const char* name : tasks) {
            auto task = main()->insert<NUVProgramTask>();
            task->setProgram(program);
            task->setTitle(std::string(name));
        }
    };
    named(makeProgram(1), "a", {"a1", "a2"});
    named(makeProgram(1), "b", {"b1"});  // the same program and store: a record of its own
    named(makeProgram(1, ProgramID + 1), "c", {"c1", "c2", "c3"});
    named(makeProgram(1, ProgramID, StoreID + 1), "d", {"d1"});
    save();
    auto tasksOf = [](const std::vector<ProgramWithDetails>& records) {
        std::vector<std::string> lines;
        for (const auto& record : records) {
            std::string line = record.program->title().value_or("?") + ":";
            // value_or returns a temporary, which the range-for keeps alive for the loop; a record
            // without tasks leaves just its title and a colon.
            for (const auto& task : record.tasks.value_or(NUVProgramPersistenceService::Tasks{}))
                line += " " + task->title().value_or("?");
            lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(tasksOf(fetch(ProgramID, StoreID)), (std::vector<std::string>{"a: a1 a2"}));
    EXPECT_EQ(tasksOf(fetch(ProgramID + 1, StoreID)), (std::vector<std::string>{"c: c1 c2 c3"}));
    // Four programs give three records: "a" and "b" share a key, "a" sorts first and is kept, and
    // b1 does not slip into its tasks.
    EXPECT_EQ(tasksOf(fetch(std::nullopt, std::nullopt)), (std::vector<std::string>{"a: a1 a2", "c: c1 c2 c3", "d: d1"}));
    EXPECT_TRUE(fetch(ProgramID + 2, StoreID).empty()) << "a program not stored";
}

}  // namespace
}  // namespace programwithdetailstest
