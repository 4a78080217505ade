// The entity router's program route makes the dashboard through Discover's hook: the fetched
// record's screen, pushed or presented in a navigation controller of its own.

#include <memory>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "tests/Zova/discover/ui/router/RouterTestSupport.hpp"

namespace routertest {
namespace {

using zova::ProgramDashboardViewControllerV2;

// Fills the store and installs the dashboard hook for each test, so a route runs from the
// program's entity to the screen that the hook makes.
class ProgramDashboardRouteTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        storePrograms();
        zova::installProgramDashboardHook();
    }
    // The hook is shared state outside the fixture. Left installed, it would also answer program
    // routes in other router tests.
    void TearDown() override {
        ContentScreenHooks::programDashboardHook().reset();
        RouterTest::TearDown();
    }
    // The id goes into both the entity and the attached learner program. The store id travels only
    // in the latter.
    ActivityEntityInfo programInfo(std::int64_t programID, std::int64_t storeID) {
        auto program = zova::NUVLearnerProgram::initWithProgramDetails(
            platform::Dictionary{{"title", "Program"}, {"ulmarProgramID", programID}, {"storeTrelbyId", storeID}});
        auto info = entity("program", programID);
        info.setObject(ActivityEntityInfo::EntityKey, program);
        return info;
    }
};

TEST_F(ProgramDashboardRouteTest, TheProgramRouteShowsTheDashboardOfTheStoredRecord) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "pushed");
        closeEverything();
        route(programInfo(10, 7), modal);
        // The screen appears only after the record has been read, so the test waits for the
        // dashboard's type, up to a limit, instead of settling once.
        ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<ProgramDashboardViewControllerV2>(shown()) != nullptr; }, 5))
            << describeShown();
        auto dashboard = std::dynamic_pointer_cast<ProgramDashboardViewControllerV2>(shown());
        ASSERT_TRUE(dashboard->program);
        EXPECT_EQ(dashboard->program->ulmarProgramID(), 10);
        // The router hands over the record it read: the screen asks the back end only for the history.
        ASSERT_TRUE(dashboard->programWithDetails);
        // The same object must be in both places, not two copies of one record.
        EXPECT_EQ(dashboard->programWithDetails->program, dashboard->program);
        const auto& done = dashboard->navigationItem()->rightBarButtonItems();
        if (modal) {
            ASSERT_TRUE(presentedStack());
            EXPECT_EQ(presentedStack()->viewControllers().front(), dashboard);
            // The dashboard went into the presented stack, so the one below still holds only its
            // root.
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
            // A presented dashboard needs a button to close it, while a pushed one has the stack
            // to go back through.
            EXPECT_EQ(done.size(), 1u);
        } else {
            EXPECT_FALSE(navigation->presentedViewController());
            EXPECT_EQ(navigation->viewControllers().back(), dashboard);
            EXPECT_TRUE(done.empty());
        }
    }
}

TEST_F(ProgramDashboardRouteTest, AProgramTheStoreDoesNotHoldOpensNothing) {
    // Only the program id differs from the route that works, so the missing record is what keeps
    // the screen from opening.
    route(programInfo(99, 7));
    settle();
    EXPECT_TRUE(nothingShown()) << describeShown();
}

}  // namespace
}  // namespace routertest
