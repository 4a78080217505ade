// The demo tenant's programs, fetched through the app's services into the store, on the journey
// detail: the learner's first program by title, its featured task as a card, the other active
// tasks three at first, and a title that opens the picker (the demo learner has three programs).

#include <gtest/gtest.h>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"
#include "tests/Zova/programs/ui/journeys/journeydetail/JourneyDetailTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demojourneydetailtest {

using namespace zova;
using journeydetailtest::JourneyDetailTest;

class DemoJourneyDetailTest : public JourneyDetailTest {
protected:
    void SetUp() override {
        JourneyDetailTest::SetUp();
        tenant_.install(backend());
        auto details = apitest::learner(Learner, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    backend::DemoTenant tenant_;
};

TEST_F(DemoJourneyDetailTest, TheFirstDemoProgramShowsItsFeaturedCardAndThreeTasks) {
    std::atomic<bool> fetched{false};
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { fetched = true; });
    ASSERT_TRUE(waitFor([&] { return fetched.load(); }, 15));
    settle();
    auto details = NUVAppSession::sharedSession().learnerDetails();
    ASSERT_TRUE(details && details->learnerPrograms);
    ASSERT_GE(details->learnerPrograms->size(), 2u);
    // The tasks' content is not in this store: available, as the back end would make them.
    auto stored = NUVProgramPersistenceService::fetchProgramByUlmarProgramID(10, 301);
    ASSERT_TRUE(stored);
    for (const auto& record : stored->tasks().objects()) record->setIsVisible(true);
    save();

    auto screen = show();
    ASSERT_TRUE(screen && screen->program);
    EXPECT_EQ(screen->program->ulmarProgramID(), 10);
    EXPECT_EQ(NUVLearnerDetails::currentProgram()->programID()->integerValue(), 10);
    const auto kinds = rowKinds(*screen);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[1], NUVProgramFeaturedActivityCell::ReuseIdentifier);
    EXPECT_EQ(kinds.back(), NUVProgramActivityMoreCell::ReuseIdentifier);
    EXPECT_EQ(kinds.size(), 6u);
    ASSERT_FALSE(screen->featuredTasks.empty());
    EXPECT_EQ(screen->featuredTasks[0]->title(), std::string("Restock the front shelves"));
    EXPECT_FALSE(screen->navigationTitleViewDownArrow()->isHidden());
}

}  // namespace demojourneydetailtest
