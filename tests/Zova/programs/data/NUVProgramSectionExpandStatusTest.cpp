// The dashboard's kinds and section keys as values, and the stored expand state of a program's
// sections: one record per program and learner, read back in a fixed order after a restart.

#include <gtest/gtest.h>

#include <unordered_set>

#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "tests/Zova/programs/data/DashboardTestSupport.hpp"

namespace sectionexpandstatustest {

using namespace dashboardtest;
using zova::NUVActivityType;
using zova::NUVProgramPersistenceService;
using zova::NUVProgramSectionExpandStatus;
using zova::ProgramActivityDetail;
using zova::ProgramSectionStatus;
using Kinds = std::vector<NUVActivityType>;

namespace {

// Tests save through the persistence service and read back in two ways. rows() lists the records
// of every learner, so it serves for counting them, while fetchProgramSectionExpandStatus answers
// for the signed-in learner and one program.
class NUVProgramSectionExpandStatusTest : public DashboardTest {
protected:
    // drain() follows the save so that a test can read the outcome on its next line.
    void saveState(const Kinds& kinds, std::optional<std::int64_t> programID = ProgramID) {
        NUVProgramPersistenceService::saveProgramSectionExpandStatus(kinds, programID);
        drain();
    }
    std::vector<std::shared_ptr<NUVProgramSectionExpandStatus>> rows() { return all<NUVProgramSectionExpandStatus>(); }
};

// Two calls give two different rows even with the same flag, because a row is compared by its
// uuid; equal rows are made by copying one.
ProgramActivityDetail row(bool completed = false) {
    ProgramActivityDetail detail;
    detail.isCompleted = completed;
    return detail;
}

TEST_F(NUVProgramSectionExpandStatusTest, KindsCompareCaseAndPayload) {
    auto task = main()->insert<NUVProgramTask>();
    auto other = main()->insert<NUVProgramTask>();
    ProgramActivityDetail first = row();
    ProgramActivityDetail same = first;
    same.isCompleted = true;
    same.activityName = "renamed";
    EXPECT_EQ(first, same) << "rows are their uuid";
    EXPECT_EQ(first.hash(), same.hash());
    EXPECT_NE(first, row());

    // A kind carries its tasks or rows as a payload, and equality looks at both. sectionKey()
    // drops the payload, so a kind with one task leads to the same key as the empty section;
    // unknown is its own key.
    const NUVActivityType withTasks = NUVActivityType::calendarTasks({task});
    EXPECT_NE(withTasks, ProgramSectionStatus::monthlyTasksSection());
    EXPECT_EQ(withTasks.sectionKey(), ProgramSectionStatus::monthlyTasksSection());
    EXPECT_EQ(NUVActivityType::unknown().sectionKey(), NUVActivityType::unknown());
    // Order counts inside a payload: {task, other} differs from {other, task}. Rows in a payload
    // compare by uuid, so first and its renamed copy make equal resources.
    struct Case {
        NUVActivityType a, b;
        bool equal;
    } cases[] = {
        {NUVActivityType::listTasks({task}), NUVActivityType::listTasks({task}), true},
        {NUVActivityType::listTasks({task}), NUVActivityType::listTasks({other}), false},
        {NUVActivityType::listTasks({task}), NUVActivityType::otherTasks({task}), false},
        {NUVActivityType::listTasks({task, other}), NUVActivityType::listTasks({other, task}), false},
        {NUVActivityType::resources({first}), NUVActivityType::resources({same}), true},
        {NUVActivityType::resources({first}), NUVActivityType::workshops({first}), false},
        {NUVActivityType::resources({first}), NUVActivityType::resources(), false},
        {NUVActivityType::workshops(), ProgramSectionStatus::workshopsSection(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.text() << " / " << c.b.text();
        // Equal values must hash alike for the set below to find them; unequal ones may collide,
        // so nothing is asked of their hashes.
        if (c.equal) { EXPECT_EQ(c.a.hash(), c.b.hash()); }
    }
    // Values that are not equal stay apart in a set, whatever their hashes.
    std::unordered_set<NUVActivityType> set;
    for (const Case& c : cases) set.insert({c.a, c.b});
    // The sixteen values inserted hold nine distinct ones: listTasks with four payloads,
    // otherTasks with one, resources with a row and without, workshops with a row and without.
    EXPECT_EQ(set.size(), 9u);
}

TEST_F(NUVProgramSectionExpandStatusTest, StatusValues) {
    const auto& list = ProgramSectionStatus::listTasksSection();
    const auto& calendar = ProgramSectionStatus::monthlyTasksSection();
    auto task = main()->insert<NUVProgramTask>();
    // A status is an ordered list of kinds and an optional number. Its kinds are compared with
    // their payload, not by section key, so listTasks({task}) is not list, and a missing number
    // differs from 4 even when both lists are empty.
    struct Case {
        ProgramSectionStatus a, b;
        bool equal;
    } cases[] = {
        {{{list, calendar}, 4}, {{list, calendar}, 4}, true},
        {{{list, calendar}, 4}, {{calendar, list}, 4}, false},
        {{{NUVActivityType::listTasks({task})}, 4}, {{list}, 4}, false},
        {{{}, std::nullopt}, {{}, std::nullopt}, true},
        {{{}, std::nullopt}, {{}, 4}, false},
        {{{}, 4}, {{}, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) { EXPECT_EQ(c.a.hash(), c.b.hash()); }
    }
}

TEST_F(NUVProgramSectionExpandStatusTest, SavedOncePerProgramAndLearner) {
    saveState({ProgramSectionStatus::workshopsSection(), ProgramSectionStatus::listTasksSection()});
    // The second save replaces the sections of the first instead of adding to them: one record
    // stays, and after the restart it reads back as otherTasks alone.
    saveState({ProgramSectionStatus::otherTasksSection()});
    ASSERT_EQ(rows().size(), 1u);
    signIn(OtherLearner);
    saveState({ProgramSectionStatus::workshopsSection(), ProgramSectionStatus::listTasksSection()});
    EXPECT_EQ(rows().size(), 2u);

    openProgramStore();  // what the files hold
    auto mine = NUVProgramPersistenceService::fetchProgramSectionExpandStatus(ProgramID);
    ASSERT_TRUE(mine);
    // Saved as workshops, then list tasks, but read back with list tasks first: the record keeps a
    // flag per section, not the order they were given in.
    EXPECT_EQ(mine->programSectionStatus(),
              (Kinds{ProgramSectionStatus::listTasksSection(), ProgramSectionStatus::workshopsSection()}));
    signIn(Learner);
    auto first = NUVProgramPersistenceService::fetchProgramSectionExpandStatus(ProgramID);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->programSectionStatus(), Kinds{ProgramSectionStatus::otherTasksSection()});
    EXPECT_FALSE(NUVProgramPersistenceService::fetchProgramSectionExpandStatus(ProgramID + 1));
}

TEST_F(NUVProgramSectionExpandStatusTest, FlagsWritten) {
    auto task = main()->insert<NUVProgramTask>();
    // An empty list still writes a record. A section is flagged as open for its bare key:
    // listTasks({task}) carries a payload and unknown has no flag, so neither comes back.
    struct Case {
        Kinds kinds;
        Kinds readBack;
    } cases[] = {
        {{}, {}},
        {{NUVActivityType::listTasks({task}), ProgramSectionStatus::resourcesSection()},
         {ProgramSectionStatus::resourcesSection()}},
        {{ProgramSectionStatus::monthlyTasksSection(), NUVActivityType::unknown()},
         {ProgramSectionStatus::monthlyTasksSection()}},
    };
    for (const Case& c : cases) {
        saveState(c.kinds);
        auto state = NUVProgramPersistenceService::fetchProgramSectionExpandStatus(ProgramID);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->programSectionStatus(), c.readBack);
        // Every flag is written, true or false.
        for (auto flag : {state->isListTaskOpen(), state->isMonthlyTaskOpen(), state->isOtherTaskOpen(),
                          state->isResourcesOpen(), state->isWorkShopOpen()})
            EXPECT_TRUE(flag.has_value());
    }
    EXPECT_EQ(rows().size(), 1u);
}

// One missing half of the record's identity is enough to write nothing. The first save has a
// learner but no program, the second a program but no learner.
TEST_F(NUVProgramSectionExpandStatusTest, NothingWrittenWithoutLearnerOrProgram) {
    saveState({ProgramSectionStatus::listTasksSection()}, std::nullopt);
    signOut();
    saveState({ProgramSectionStatus::listTasksSection()});
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(NUVProgramPersistenceService::fetchProgramSectionExpandStatus(ProgramID));
}

}  // namespace
}  // namespace sectionexpandstatustest
