#include <gtest/gtest.h>

#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "tests/Zova/programs/data/ProgramServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace programservicetest {
namespace {

// The programs the demo command serves, through the app's own services.
class DemoTenantProgramsTest : public ProgramServiceTest {
protected:
    void SetUp() override {
        ProgramServiceTest::SetUp();
        tenant_.install(backend());
        auto details = apitest::learner(Learner, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantProgramsTest, TheDemoLearnerGetsComplianceAndOptInPrograms) {
    fetchFixtureList();
    EXPECT_EQ(programIDs(), (std::vector<std::int64_t>{100, 200, 300}));
    for (const auto& program : all<zova::NUVProgram>()) EXPECT_EQ(program->storeTrelbyID(), 301);
    EXPECT_EQ(learnerProgramTitles(),
              (std::vector<std::string>{"Monthly Store Compliance", "Opt-in Leadership Program", "Quarterly Store Compliance"}));
    EXPECT_EQ(count<zova::NUVProgramLevelJourney>(), 3u);
    EXPECT_EQ(count<zova::NUVMonthlyStreak>(), 2u) << "the streaks of the listed programs";

    // One program of the store, and its history.
    Answer one;
    fetchList(one, 20, 301);
    EXPECT_FALSE(one.error);
    auto oneRequests = requestsTo("/program/20");
    ASSERT_FALSE(oneRequests.empty());
    EXPECT_EQ(oneRequests.back().query, "storeTrelbyId=301");
    Answer history;
    fetchHistory(history, 10, 301);
    EXPECT_FALSE(history.error);
    EXPECT_EQ(count<zova::NUVProgramHistory>(), 4u);

    // Opting in stores the server's time.
    std::atomic<bool> registered{false};
    NUVProgramsNetworkService::selfProgramRegistrationWithOptIn(true, 30, 301, [&](const auto& reply, const auto& error) {
        EXPECT_TRUE(reply);
        EXPECT_FALSE(error);
        registered = true;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return registered.load(); }));
    EXPECT_EQ(zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(30, 301)->optInTimestamp(), Now);

    // The staging list, on its own service.
    std::atomic<bool> staged{false};
    NUVProgramsNetworkService::fetchListOfProgramsForStagingWithCompletion([&](const auto& programs, const auto& error) {
        EXPECT_FALSE(error);
        EXPECT_EQ(programs ? programs->size() : 0u, 3u);
        staged = true;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return staged.load(); }));
}

// The monthly program's dashboard from what the demo serves: a group of every kind, the warning
// the learner's two missed months bring, further resources the learn records resolve, and level
// pictures on the tenant's own host.
TEST_F(DemoTenantProgramsTest, TheMonthlyProgramFillsEveryGroupOfItsDashboard) {
    std::atomic<int> learnFetches{0};
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { ++learnFetches; }, [&](const platform::Error& error) {
        ADD_FAILURE() << error.localizedDescription();
        ++learnFetches;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return learnFetches.load() == 1; }, 15));
    zova::NUVLearnNetworkService::fetchRecommendationsSuccess([&] { ++learnFetches; }, [&](const platform::Error& error) {
        ADD_FAILURE() << error.localizedDescription();
        ++learnFetches;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return learnFetches.load() == 2; }, 15));
    fetchFixtureList();

    std::vector<zova::ProgramWithDetails> records;
    zova::NUVProgramPersistenceService::fetchProgramWithDetails(10, 301, [&](const auto& found) { records = found; });
    ASSERT_TRUE(apitest::waitFor([&] { return !records.empty(); }, 15));
    const zova::ProgramWithDetails& record = records.front();
    ASSERT_TRUE(record.program);
    zova::ProgramDashboardDataController dashboard(record.program, record.currentLevelJourney, record.currentSublevel,
                                                   record.futureSublevels.value_or(zova::ProgramDashboardDataController::Sublevels{}),
                                                   record.tasks);
    dashboard.buildProgramLevelActivities();

    struct Group {
        zova::NUVActivityType::Case kind;
        std::int64_t required, total, done;
    };
    using Case = zova::NUVActivityType::Case;
    // List tasks: three required, one done; the calendar module's six; the other tasks of the
    // month (one done); the sublevel's two assets; two workshops, one attended.
    const std::vector<Group> expected{{Case::listTasks, 3, 3, 1}, {Case::calendarTasks, 6, 6, 0}, {Case::otherTasks, 0, 3, 1},
                                      {Case::resources, 2, 2, 0}, {Case::workshops, 2, 0, 1}};
    ASSERT_EQ(dashboard.programLevelActivities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& group = dashboard.programLevelActivities[i];
        SCOPED_TRACE(group.taskType.text());
        EXPECT_EQ(group.taskType.kind(), expected[i].kind);
        EXPECT_EQ(group.requiredForCompletion, expected[i].required);
        EXPECT_EQ(group.totalCount, expected[i].total);
        EXPECT_EQ(group.completedCount, expected[i].done);
        EXPECT_TRUE(group.title && !group.title->empty()) << "a heading of its own";
    }
    const auto& list = dashboard.programLevelActivities[0];
    ASSERT_EQ(list.taskType.tasks().size(), 1u);
    EXPECT_EQ(std::string(list.taskType.tasks().front()->title().value_or("")), "Check the fire exits");
    ASSERT_TRUE(list.availableTasks);
    EXPECT_EQ(list.availableTasks->size(), 1u) << "one open list task: the first placeholder opens";

    // The open other tasks end within the coming week.
    for (const auto& task : dashboard.programLevelActivities[2].taskType.tasks()) {
        if (task->completed() == true) continue;
        ASSERT_TRUE(task->endDate());
        EXPECT_GT(*task->endDate(), Now);
        EXPECT_LE(*task->endDate(), Now + 7 * 86'400'000LL) << std::string(task->title().value_or(""));
    }

    // May and June missed, July open: the warning shows, with twelve monthly periods.
    EXPECT_TRUE(record.program->shouldShowComplianceWarning());
    EXPECT_EQ(record.program->complianceActivities().size(), 12u);
    ASSERT_TRUE(record.program->currentLevel());
    EXPECT_FALSE(record.program->currentLevel()->warningMessage().value_or("").empty());

    // Further resources: an asset, a collection and a wrapper of the learn records.
    std::vector<std::string> resources;
    for (const auto& resource : dashboard.moreResources()) resources.push_back(resource.title);
    EXPECT_EQ(resources, (std::vector<std::string>{"Safety Basics Video", "Service Basics", "Floor Basics"}));

    // The level's pictures, light and dark, on this server.
    auto overview = dashboard.programOverview();
    const std::string images = backend().baseURL() + "/images/levels/";
    EXPECT_EQ(overview.imageURL, images + "1001.png");
    EXPECT_EQ(overview.darkModeImageURL, images + "1001-dark.png");

    // The history carries a badge.
    Answer history;
    fetchHistory(history, 10, 301);
    EXPECT_FALSE(history.error);
    auto owner = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(10, 301);
    ASSERT_TRUE(owner && owner->historyBadges());
    const platform::Array* badges = owner->historyBadges()->array();
    EXPECT_TRUE(badges && !badges->empty());
}

}  // namespace
}  // namespace programservicetest
