// The opt-in list over the stored programs open for joining (the fixture's program 30 and a copy
// of it), with the learn assets their sublevels point to: the cards' spacing and insets by size
// class, and what a tap opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/journeys/OptInProgramsListViewController.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace optinliststest {

using zova::NUVProgram;
using zova::OptInProgramsListViewController;
using Programs = std::vector<std::shared_ptr<NUVProgram>>;

// Shows the opt-in list on a navigation stack and checks the card geometry and the screen a tap
// leads to. SetUp saves the learn assets, eligible reads the stored programs, and show pushes a
// screen holding them and lays it out. From there a test either measures the frames the layout
// computes or selects a card and looks at the top of the stack. Tests that show several screens
// pop back to the root between them, so that each case starts from the same stack.
class OptInProgramsListTest : public dashboardscreentest::DashboardScreenTest {
protected:
    void SetUp() override {
        // The override replaces the base set-up, so it has to be called by hand, before anything
        // here uses the fixture.
        DashboardScreenTest::SetUp();
        auto reply = zovatest::ProgramRoutes::parsedFixture("learn-assets.json");
        bool done = false;
        zova::NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, *reply["assets"].array(), std::nullopt, std::nullopt,
                                                       [&](const auto&) { done = true; });
        // The save reports through a callback. Waiting for the flag means the assets are stored
        // before a tap looks one up, and keeps the local flag alive until the callback has written
        // to it.
        ASSERT_TRUE(settleUntil([&] { return done; }));
        settle();
    }

    // What Discover's programs section holds: the programs open for opt-in.
    static Programs eligible() { return zova::NUVProgramPersistenceService::fetchOptInEligiblePrograms().value_or(Programs{}); }
    std::shared_ptr<OptInProgramsListViewController> show(std::optional<Programs> programs) {
        auto screen = std::make_shared<OptInProgramsListViewController>();
        // Set before the push, so the screen already has its programs when its view first loads.
        screen->programs = std::move(programs);
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        // Forces the layout pass now, so that the frames read afterwards belong to the current
        // size.
        screen->gridView()->layoutIfNeeded();
        return screen;
    }
    // The frames come from the layout's attributes and not from visible cells, so a card outside
    // the visible area is measured too.
    static std::vector<platform::Rect> cardFrames(OptInProgramsListViewController& screen) {
        std::vector<platform::Rect> frames;
        auto grid = screen.gridView();
        auto layout = grid->collectionViewLayout();
        for (std::size_t item = 0; item < screen.numberOfItems(*grid, 0); ++item)
            frames.push_back(layout->layoutAttributesForItem(platform::IndexPath::forItem(item, 0))->frame());
        return frames;
    }
    bool tapCard(OptInProgramsListViewController& screen, std::size_t item) {
        bool tapped = platform::ListDriver(*driver).selectItem(screen.gridView(), platform::IndexPath::forItem(item, 0));
        // Lets a push started by the tap finish, so the caller can read the top controller
        // straight away.
        settle();
        return tapped;
    }
};

TEST_F(OptInProgramsListTest, NoProgramsShowNoCards) {
    // An absent list and an empty one must look the same: no items, no cells, and the title still
    // set.
    for (const std::optional<Programs>& programs : {std::optional<Programs>{}, std::optional<Programs>{Programs{}}}) {
        auto screen = show(programs);
        EXPECT_EQ(screen->numberOfItems(*screen->gridView(), 0), 0u);
        EXPECT_TRUE(screen->gridView()->visibleCells().empty());
        EXPECT_EQ(screen->title(), "Programs");
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(OptInProgramsListTest, CardsAreSpacedBySizeClassAndFollowTheReadableWidth) {
    Programs programs = eligible();
    ASSERT_EQ(programs.size(), 1u);
    // The fixture has one eligible program, but a gap needs two cards, so the same object is
    // listed twice.
    programs.push_back(programs.front());
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        bool landscape;
        double spacing;
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), false, 10},
        {"tablet", platform::DeviceProfile::tablet(), false, 24},
        {"wide tablet", platform::DeviceProfile::tablet12_9(), true, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile and the rotation come before show, so the screen is built at the size under
        // test.
        driver->applyProfile(c.profile);
        if (c.landscape) {
            ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
        }
        auto screen = show(programs);
        auto grid = screen->gridView();
        auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(grid->collectionViewLayout());
        ASSERT_TRUE(layout);
        EXPECT_DOUBLE_EQ(layout->configuration().interSectionSpacing, c.spacing);
        const auto frames = cardFrames(*screen);
        ASSERT_EQ(frames.size(), 2u);
        // The configured spacing alone would not prove the result, so the gap is measured as well:
        // on the phone the first card starts at 20 and the second starts 10 below the first one's
        // bottom edge.
        EXPECT_NEAR(frames[1].minY() - frames[0].maxY(), c.spacing, 0.01);
        EXPECT_NEAR(frames[0].minY(), 20, 0.01);
        // Inset on both sides by the readable guide's margin.
        const auto guide = grid->readableContentGuide()->layoutFrame();
        // A guide that has no width yet gives no usable edge, so the inset is then computed from
        // the grid's width, margins and text size.
        const double inset = guide.width() > 0 ? guide.minX()
                                               : platform::LayoutGuide::readableContentInsets(grid->bounds().width(), grid->layoutMargins(),
                                                                                              grid->traitCollection().preferredContentSizeCategory)
                                                     .left;
        EXPECT_GT(inset, 0);
        EXPECT_NEAR(frames[0].minX(), inset, 0.01);
        EXPECT_NEAR(grid->bounds().width() - frames[0].maxX(), inset, 0.01);
        EXPECT_GT(frames[0].height(), 0);
        if (c.landscape) {
            // In the wide case the inset must exceed the plain layout margin; otherwise cards that
            // merely followed the margins would pass too.
            EXPECT_GT(inset, grid->layoutMargins().left) << "the readable width narrows the cards";
        }
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(OptInProgramsListTest, ATapOpensTheFirstAssetOfTheCurrentSublevelWithTheProgram) {
    auto screen = show(eligible());
    ASSERT_TRUE(tapCard(*screen, 0));
    auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->asset());
    EXPECT_EQ(viewer->asset()->assetID(), 4001);
    ASSERT_TRUE(viewer->program());
    EXPECT_EQ(viewer->program()->ulmarProgramID(), 30);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
}

TEST_F(OptInProgramsListTest, AMissingLinkInTheSelectionOpensNothing) {
    struct Case {
        const char* name;
        std::optional<platform::Value> entities;
    };
    // Each case breaks one step from the selection to a stored asset. The ID "4001" as text is not
    // converted to a number, and in "first without id" the valid second entry is not used as a
    // fallback.
    const Case cases[] = {
        {"id as text", platform::Value(platform::Array{platform::Dictionary{{"entityId", "4001"}, {"entityType", "ASSET"}}})},
        {"no id", platform::Value(platform::Array{platform::Dictionary{{"entityType", "ASSET"}}})},
        {"first without id", platform::Value(platform::Array{platform::Dictionary{{"entityType", "ASSET"}},
                                                             platform::Dictionary{{"entityId", 4001}}})},
        {"no entries", platform::Value(platform::Array{})},
        {"none", std::nullopt},
        {"asset not stored", platform::Value(platform::Array{platform::Dictionary{{"entityId", 4999}}})},
    };
    auto programs = eligible();
    ASSERT_EQ(programs.size(), 1u);
    auto sublevel = programs.front()->currentSublevel();
    ASSERT_TRUE(sublevel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entities are replaced on the sublevel of the very program passed to show, so the
        // next tap reads them.
        sublevel->setEntities(c.entities);
        auto screen = show(programs);
        // The tap itself must succeed, so that an unchanged stack below means nothing was opened
        // and not that the card was missed.
        ASSERT_TRUE(tapCard(*screen, 0));
        EXPECT_EQ(navigation->topViewController(), screen);
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

}  // namespace optinliststest
