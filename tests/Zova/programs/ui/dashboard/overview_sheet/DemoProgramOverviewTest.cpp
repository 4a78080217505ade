// The demo tenant's program 30 as the demo learner's store holds it after the real imports: its
// current level's sheet shows the HTML description, the learn-more row on a stored demo asset and
// the leave row on its stored opt-out page.

#include <gtest/gtest.h>

#include <atomic>

#include "Platform/ui/controls/Label.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"
#include "tests/Zova/discover/ui/router/RouterTestSupport.hpp"

namespace demooverviewtest {
namespace {

using zova::ProgramOverviewController;
using Kind = ProgramOverviewController::SectionKind;

// Adds nothing to the router fixture; it only gives this suite its own name.
class DemoProgramOverviewTest : public routertest::RouterTest {};

TEST_F(DemoProgramOverviewTest, TheOptInProgramsSheetShowsItsThreeSections) {
    // Done before the sheet is presented, since its cells come from registered layouts.
    zova::registerProgramsLayouts();
    std::atomic<int> done{0};
    // Success and failure both count, so a failed import ends the wait as well and shows up in the
    // checks on the stored data below.
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { ++done; }, [&](const platform::Error&) { ++done; });
    zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { ++done; });
    // One count from the assets and one from the programs list; the sheet needs both in the store.
    ASSERT_TRUE(settleUntil([&] { return done.load() == 2; }));
    settle();

    auto program = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(30, 301);
    ASSERT_TRUE(program && program->currentLevel());
    auto overview = std::make_shared<ProgramOverviewController>();
    // Set before presenting, so that the program is there when the sheet's view loads.
    overview->program = program;
    navigation->present(platform::NavigationController::withRoot(overview), false);
    settle();

    // The order matters too: the summary row is looked up below at section 0.
    ASSERT_EQ(overview->sections, (std::vector<Kind>{Kind::summary, Kind::learnMore, Kind::manage}));
    ASSERT_TRUE(overview->learnMoreResource);
    EXPECT_EQ(overview->learnMoreResource->assetID(), 2006);
    auto summary = std::dynamic_pointer_cast<zova::ProgramOverviewCell>(overview->listView()->cellForRow(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(summary && summary->descLabel()->attributedText());
    const auto text = summary->descLabel()->attributedText()->string();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("Level 1 of the leadership program", 0), 0u) << text;
    EXPECT_NE(text.find("Coach a new starter"), std::string::npos) << "the list items, as text";
}

}  // namespace
}  // namespace demooverviewtest
