// The dashboard fixtures through the app's own services: what each program's groups hold once
// imported, so the screen's tests can lean on them.

#include <gtest/gtest.h>

#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "tests/Zova/programs/data/ProgramServiceTestSupport.hpp"
#include "tests/support/backend/ProgramDashboardRoutes.hpp"

namespace programservicetest {
namespace {

using Case = zova::NUVActivityType::Case;
using Fixtures = zovatest::ProgramDashboardRoutes;

// The base fixture supplies the loopback back end, the store and the signed-in learner; this class
// lays the dashboard replies over it and reads the imported records back as dashboards.
class ProgramDashboardFixturesTest : public ProgramServiceTest {
protected:
    void SetUp() override {
        // The base runs first because it opens the store and installs its own program fixtures;
        // the dashboard fixtures are then laid last, and a list fetch brings in their programs.
        ProgramServiceTest::SetUp();
        dashboardRoutes_.useDashboardFixtures();
    }
    // The program's stored details with its level's groups built; without a store, the learner's
    // record of the program among all.
    std::unique_ptr<zova::ProgramDashboardDataController> dashboardOf(std::int64_t programID, std::optional<std::int64_t> store) {
        std::vector<zova::ProgramWithDetails> records;
        bool answered = false;
        // Without a store the program ID is withheld as well, so the fetch is not narrowed by
        // either ID and the record has to be picked out of the answer below.
        zova::NUVProgramPersistenceService::fetchProgramWithDetails(store ? std::optional(programID) : std::nullopt, store,
                                                                    [&](const auto& found) {
            records = found;
            answered = true;
        });
        // The answer arrives through a callback that writes to the locals above, so the helper
        // waits for it, for up to 15 seconds, before reading them.
        EXPECT_TRUE(apitest::waitFor([&] { return answered; }, 15));
        // Records without a program go too, so the front record can be dereferenced below without
        // another check.
        std::erase_if(records, [&](const auto& record) {
            return !record.program || record.program->ulmarProgramID() != programID;
        });
        // A null result means the program was not among the records; callers assert on it before
        // use.
        if (records.empty()) return nullptr;
        const auto& record = records.front();
        auto dashboard = std::make_unique<zova::ProgramDashboardDataController>(
            record.program, record.currentLevelJourney, record.currentSublevel,
            record.futureSublevels.value_or(zova::ProgramDashboardDataController::Sublevels{}), record.tasks);
        // The groups have to be built here, since groupOf reads programLevelActivities and the
        // tests never build them.
        dashboard->buildProgramLevelActivities();
        return dashboard;
    }
    // Returns the first group of the kind, or null. The pointer leads into the dashboard's own
    // list, so it must not outlive the dashboard or a rebuild of its groups.
    static const zova::ProgramLevelActivity* groupOf(const zova::ProgramDashboardDataController& dashboard, Case kind) {
        for (const auto& group : dashboard.programLevelActivities)
            if (group.taskType.kind() == kind) return &group;
        return nullptr;
    }

    Fixtures dashboardRoutes_{backend()};
};

TEST_F(ProgramDashboardFixturesTest, EachProgramHoldsTheGroupsItIsNamedFor) {
    fetchFixtureList();
    // These are recommendation IDs, sorted by programIDs, so the order of the reply does not
    // matter. A program without one would show up as -1.
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 500, 510, 520}));

    // One expected group of one program. Open list tasks are counted apart from the payload: "two
    // tasks" requires 2 and has 2 in total, with payload 0 and 2 available.
    struct Row {
        const char* name;
        std::int64_t program;
        std::optional<std::int64_t> store;
        Case kind;
        std::int64_t required, total, done;
        std::size_t payload;    // tasks or rows the group carries
        std::size_t available;  // open list tasks
    };
    const Row rows[] = {
        {"monthly list", Fixtures::MonthlyProgramID, Fixtures::StoreID, Case::listTasks, 3, 3, 1, 1, 1},
        {"monthly other", Fixtures::MonthlyProgramID, Fixtures::StoreID, Case::otherTasks, 0, 3, 1, 3, 0},
        {"monthly workshops", Fixtures::MonthlyProgramID, Fixtures::StoreID, Case::workshops, 2, 0, 1, 1, 0},
        {"quarterly calendar", Fixtures::QuarterlyProgramID, Fixtures::StoreID, Case::calendarTasks, 4, 4, 0, 0, 0},
        {"two tasks", Fixtures::TwoTaskProgramID, Fixtures::StoreID, Case::listTasks, 2, 2, 0, 0, 2},
        {"no store id", Fixtures::StorelessProgramID, std::nullopt, Case::listTasks, 1, 1, 0, 0, 1},
        {"shapes list", Fixtures::ShapesProgramID, Fixtures::StoreID, Case::listTasks, 5, 5, 2, 2, 1},
        {"shapes workshops", Fixtures::ShapesProgramID, Fixtures::StoreID, Case::workshops, 5, 0, 3, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The dashboard is held for the whole pass of the loop because the group found next points
        // into it.
        auto dashboard = dashboardOf(row.program, row.store);
        ASSERT_TRUE(dashboard);
        const zova::ProgramLevelActivity* group = groupOf(*dashboard, row.kind);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->requiredForCompletion, row.required);
        EXPECT_EQ(group->totalCount, row.total);
        EXPECT_EQ(group->completedCount, row.done);
        // A workshops group carries rows and the other kinds carry tasks, so the kind decides
        // which list is measured against payload.
        EXPECT_EQ(row.kind == Case::workshops ? group->taskType.rows().size() : group->taskType.tasks().size(), row.payload);
        // A group without a list of available tasks counts as 0, so a 0 in the table accepts both
        // a missing list and an empty one.
        EXPECT_EQ(group->availableTasks ? group->availableTasks->size() : 0u, row.available);
    }

    // The monthly program falls behind (the warning); the quarterly one counts in quarters.
    auto monthly = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(Fixtures::MonthlyProgramID, Fixtures::StoreID);
    ASSERT_TRUE(monthly);
    EXPECT_TRUE(monthly->shouldShowComplianceWarning());
    auto quarterly = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(Fixtures::QuarterlyProgramID, Fixtures::StoreID);
    ASSERT_TRUE(quarterly);
    auto activities = quarterly->complianceActivities();
    // This has to stop the test when there are fewer than two activities, because both of the
    // first two are indexed next.
    ASSERT_GE(activities.size(), 2u);
    EXPECT_NE(activities[0].title, activities[1].title);
    for (const auto& program : all<zova::NUVProgram>()) {
        // The "no store id" row has already proved that this program is stored, so the loop cannot
        // pass merely by finding nothing to check.
        if (program->ulmarProgramID() != Fixtures::StorelessProgramID) continue;
        EXPECT_FALSE(program->storeTrelbyID()) << "no store id";
    }
}

TEST_F(ProgramDashboardFixturesTest, TheMonthlyHistoryHasABadgeAndCanFail) {
    fetchFixtureList();
    Answer history;
    fetchHistory(history, Fixtures::MonthlyProgramID, Fixtures::StoreID);
    EXPECT_FALSE(history.error);
    auto owner = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(Fixtures::MonthlyProgramID, Fixtures::StoreID);
    ASSERT_TRUE(owner && owner->historyBadges());
    const platform::Array* badges = owner->historyBadges()->array();
    EXPECT_TRUE(badges && badges->size() == 1u);

    // The failure is switched on only after one good fetch, so there is a stored badge for the
    // failed fetch to leave alone.
    dashboardRoutes_.historyFails(Fixtures::MonthlyProgramID);
    // A fresh Answer is needed for the second call: fetchHistory expects exactly one answer, and a
    // reused one would have counted 2.
    Answer failed;
    fetchHistory(failed, Fixtures::MonthlyProgramID, Fixtures::StoreID);
    EXPECT_TRUE(failed.error);
    // The program is fetched again so that the check looks at the store after the failure, not at
    // the object obtained before it.
    owner = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(Fixtures::MonthlyProgramID, Fixtures::StoreID);
    ASSERT_TRUE(owner && owner->historyBadges());
    EXPECT_EQ(owner->historyBadges()->array() ? owner->historyBadges()->array()->size() : 0u, 1u) << "the stored history stays";
}

}  // namespace
}  // namespace programservicetest
