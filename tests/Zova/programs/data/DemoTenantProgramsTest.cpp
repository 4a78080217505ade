#include <gtest/gtest.h>

#include "Zova/programs/data/NUVProgramHistory.hpp"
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

}  // namespace
}  // namespace programservicetest
