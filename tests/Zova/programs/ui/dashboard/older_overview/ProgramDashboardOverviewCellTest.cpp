// The older dashboard's overview card from its layout file: its layout by width class and text
// size, the info button's offset and its delegate, and the level picture (the stored file, the
// download, a late one for another level or appearance dropped).

#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramSectionHeaderDelegate.hpp"
#include "tests/Zova/programs/ui/dashboard/overview_sheet/OverviewSheetTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace olderoverviewtest {
namespace {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::SizeClass;
using platform::TraitCollection;
using platform::UserInterfaceStyle;
using zova::ProgramDashboardOverviewCell;

// Drives one overview card placed straight in a window, without a dashboard around it, through
// hand-made traits, text size and appearance changes, taps and picture loads from the test back
// end. Each test keeps using the same card from step to step, so the order of the steps is part of
// what is checked. Pictures are told apart by pixel width: each test picture has its own, and
// shownWidth reads back which one the card has. Taps are counted by the small delegate declared
// here.
struct PressCounter : zova::ProgramSectionHeaderDelegate {
    int presses = 0;
    void infoButttonPressed(platform::Object*) override { ++presses; }
};

class ProgramDashboardOverviewCellTest : public overviewsheettest::OverviewSheetTest {
protected:
    void SetUp() override {
        OverviewSheetTest::SetUp();
        // Registers the layouts before a test loads the card from its layout file.
        zova::registerProgramsLayouts();
    }
    // Gives null after recording a failure, so each test asserts on the result before using it.
    // The titles are filled in because the fonts and the button's position are checked against
    // real text.
    std::shared_ptr<ProgramDashboardOverviewCell> shownCard() {
        auto cell = ProgramDashboardOverviewCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 100, 375, 200});
        window->addSubview(cell);
        cell->levelTitle()->setText(std::string("Level 1"));
        cell->programTitle()->setText(std::string("Opt-in Leadership Program"));
        driver->runUntilIdle();
        return cell;
    }
    // Sets only the two traits the cases vary; the others keep their defaults.
    static TraitCollection traits(SizeClass width, ContentSizeCategory category) {
        TraitCollection made;
        made.horizontalSizeClass = width;
        made.preferredContentSizeCategory = category;
        return made;
    }
    // Takes paths and puts the test back end's address before them. A missing path clears the
    // address, so the level never keeps the one it came with. Without a current level the program
    // is returned unchanged, after a recorded failure.
    std::shared_ptr<zova::NUVProgram> programWith(std::int64_t levelID, std::optional<std::string> light,
                                                  std::optional<std::string> dark) {
        auto shown = program();
        auto current = level(shown);
        EXPECT_TRUE(current);
        if (!current) return shown;
        current->setLevelID(levelID);
        current->setImageURL(light ? std::optional<std::string>(backend().baseURL() + *light) : std::nullopt);
        current->setDarkModeImageURL(dark ? std::optional<std::string>(backend().baseURL() + *dark) : std::nullopt);
        return shown;
    }
    // Hides the base fixture's function of the same name, which takes an image; hence the
    // qualified call inside.
    static std::uint32_t shownWidth(const ProgramDashboardOverviewCell& cell) {
        return OverviewSheetTest::shownWidth(cell.imageView()->image());
    }
};

TEST_F(ProgramDashboardOverviewCellTest, TheLayoutFollowsTheWidthClassAndTextSize) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->program);
    EXPECT_FALSE(cell->delegate);
    EXPECT_EQ(cell->programTitle()->font().weight(), platform::FontWeight::Semibold);
    EXPECT_EQ(cell->levelTitle()->font().weight(), platform::FontWeight::Bold);
    EXPECT_GT(cell->levelTitle()->font().pointSize(), cell->programTitle()->font().pointSize());

    // Scaling 1 gives the bare factor for this text size. It has to be above 1, or the
    // accessibility cases could not be told from the default ones.
    const double title1Scale = platform::FontMetrics(platform::TextStyle::Title1).scaledValue(1, ContentSizeCategory::AccessibilityLarge);
    ASSERT_GT(title1Scale, 1);
    // In order on one card: a case may depend on the axis the one before left.
    struct Case {
        const char* name;
        TraitCollection traits;
        // The base is 172 for regular width and 44 otherwise, times the Title1 factor: with a
        // factor of 1.5, 44 becomes 66.
        double imageWidth;
        // Compact width sets the axis from the text size. Regular width leaves it as it was, which
        // is why the third case is still vertical after the second.
        LayoutAxis axis;
        double spacing;
        // Hidden for compact width only. An unspecified width takes the small picture of compact
        // but the spacing and visible description of regular.
        bool descriptionHidden;
    } cases[] = {
        {"regular at the default size", traits(SizeClass::Regular, ContentSizeCategory::Large), 172, LayoutAxis::Horizontal, 24, false},
        {"compact at an accessibility size", traits(SizeClass::Compact, ContentSizeCategory::AccessibilityLarge), 44 * title1Scale,
         LayoutAxis::Vertical, 12, true},
        {"then regular keeps the vertical stack", traits(SizeClass::Regular, ContentSizeCategory::AccessibilityLarge),
         172 * title1Scale, LayoutAxis::Vertical, 24, false},
        {"compact at the default size", traits(SizeClass::Compact, ContentSizeCategory::Large), 44, LayoutAxis::Horizontal, 12, true},
        {"unspecified width", traits(SizeClass::Unspecified, ContentSizeCategory::Large), 44, LayoutAxis::Horizontal, 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The traits are handed in directly, so the window's own traits need not change between
        // cases.
        cell->updateLayout(&c.traits);
        EXPECT_NEAR(cell->imageWidthConstraint()->constant(), c.imageWidth, 1e-9);
        EXPECT_EQ(cell->rootStackView()->axis(), c.axis);
        EXPECT_DOUBLE_EQ(cell->rootStackView()->spacing(), c.spacing);
        EXPECT_EQ(cell->descriptionLabel()->isHidden(), c.descriptionHidden);
        const bool large = c.traits.preferredContentSizeCategory == ContentSizeCategory::Large;
        // The button grows by the same factor as the picture, from a base of 24.
        EXPECT_NEAR(cell->infoButtonWidthConstraint()->constant(), large ? 24 : 24 * title1Scale, 1e-9);
    }
    // Never below the base, even at the smallest size.
    auto small = traits(SizeClass::Compact, ContentSizeCategory::ExtraSmall);
    cell->updateLayout(&small);
    EXPECT_DOUBLE_EQ(cell->imageWidthConstraint()->constant(), 44);
    EXPECT_DOUBLE_EQ(cell->infoButtonWidthConstraint()->constant(), 24);
}

// The offset is half a line of the level title's font as the text size changes: the card hears
// of the change before its labels do.
TEST_F(ProgramDashboardOverviewCellTest, TheInfoButtonStaysHalfALineOfTheLevelFontDown) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // Goes up and then down past the default, so an offset that only ever grew would fail at the
    // last size.
    for (auto category : {ContentSizeCategory::Large, ContentSizeCategory::AccessibilityExtraLarge, ContentSizeCategory::Small}) {
        SCOPED_TRACE(static_cast<int>(category));
        // Changed through the driver and not through updateLayout, so the card has to react to the
        // change itself.
        driver->setContentSizeCategory(category);
        driver->runUntilIdle();
        cell->layoutIfNeeded();
        // Worked out afresh for the new size and not read from the label, since a label still
        // holding its old font would agree with an offset that is just as late. A line height of
        // 40 gives an offset of 20.
        const auto expected = zova::FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true, category);
        EXPECT_DOUBLE_EQ(cell->levelTitle()->font().pointSize(), expected.pointSize());
        EXPECT_DOUBLE_EQ(cell->infoButtonCenterYConstraint()->constant(), expected.lineHeight() / 2);
        // Where the layout puts it: centred half a line below the level title's top.
        EXPECT_NEAR(cell->infoButton()->frame().midY() - cell->levelTitle()->convertRect(cell->levelTitle()->bounds(), cell->contentView().get()).minY(),
                    expected.lineHeight() / 2, 0.5);
    }
}

TEST_F(ProgramDashboardOverviewCellTest, TheInfoButtonTellsTheDelegateWhenThereIsOne) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    // With no delegate set, the tap still has to land and do no harm.
    ASSERT_TRUE(driver->tap(cell->infoButton())) << driver->lastFailure();
    auto counter = std::make_shared<PressCounter>();
    cell->delegate = counter;
    ASSERT_TRUE(driver->tap(cell->infoButton())) << driver->lastFailure();
    EXPECT_EQ(counter->presses, 1);
    ASSERT_TRUE(driver->tap(cell->infoButton())) << driver->lastFailure();
    EXPECT_EQ(counter->presses, 2);
    // The test holds its own reference to the counter, so the count can still be read once the
    // card has let go of it; it has to stay at 2.
    cell->delegate.reset();
    ASSERT_TRUE(driver->tap(cell->infoButton())) << driver->lastFailure();
    EXPECT_EQ(counter->presses, 2);
}

TEST_F(ProgramDashboardOverviewCellTest, ThePictureIsTheStoredFileOrTheDownloadAndALateOneIsDropped) {
    auto cell = shownCard();
    ASSERT_TRUE(cell);
    cell->loadProgramImage();
    EXPECT_FALSE(cell->imageView()->image()) << "nothing without a program";

    // The stored file of the appearance's kind, nothing asked.
    ASSERT_TRUE(platform::writeFileAtomically(storedPicture(overviewsheettest::LevelImage, 7600), zovatest::testPNG(1, 6, 6)));
    ASSERT_TRUE(platform::writeFileAtomically(storedPicture(overviewsheettest::LevelDarkImage, 7600), zovatest::testPNG(2, 7, 7)));
    // Forgets earlier requests, so the empty list checked after both appearance changes covers the
    // stored pictures only.
    backend().clearRequests();
    cell->program = programWith(7600, "/img/ol7600.png", "/img/od7600.png");
    cell->loadProgramImage();
    // Read right after the call, with no settling: a stored picture has to be shown at once.
    EXPECT_EQ(shownWidth(*cell), 6u);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(shownWidth(*cell), 7u) << "an appearance change loads the picture again";
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_TRUE(imageRequests().empty());

    // A download held while the card is given another program's level.
    zovatest::HoldGate gate;
    // The reply waits at the gate until it is released, which leaves time to change the program
    // while the download is under way.
    backend().setHandler("GET", "/img/ol7601.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 9); }));
    cell->program = programWith(7601, "/img/ol7601.png", std::nullopt);
    cell->loadProgramImage();
    // Without this the program could be changed before the request was even sent, and nothing late
    // would arrive.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // This level has no picture addresses and no load is started for it, so the only picture that
    // could still arrive is the one for 7601.
    cell->program = programWith(7602, std::nullopt, std::nullopt);
    gate.releaseAll();
    // The stored file shows that the held download has finished. Only then does an unchanged card
    // mean that the picture was dropped and not merely still on its way.
    ASSERT_TRUE(routertest::RouterTest::settleUntil(
        [] { return platform::FileManager::defaultManager().fileExists(storedPicture(overviewsheettest::LevelImage, 7601)); }, 5));
    settle();
    // 6 is the width of the light picture of level 7600, shown since before the held download.
    EXPECT_EQ(shownWidth(*cell), 6u) << "another level's picture reached the card";

    // Dark without a dark picture takes the light one, from the light address (the dark address
    // is absent, so asking for it would leave the card empty).
    driver->setAppearance(UserInterfaceStyle::Dark);
    // Cleared after the appearance change, so the list below holds only what loading level 7603
    // asks for.
    backend().clearRequests();
    backend().setReply("GET", "/img/ol7603.png", png(5, 10));
    cell->program = programWith(7603, "/img/ol7603.png", std::nullopt);
    cell->loadProgramImage();
    EXPECT_TRUE(routertest::RouterTest::settleUntil([&] { return shownWidth(*cell) == 10; }, 5));
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/ol7603.png"});

    // Left alone, the download shows.
    driver->setAppearance(UserInterfaceStyle::Light);
    backend().setReply("GET", "/img/ol7604.png", png(4, 12));
    cell->program = programWith(7604, "/img/ol7604.png", std::nullopt);
    cell->loadProgramImage();
    // The counterpart of the held case: the program stays the same until the reply comes, so the
    // picture 12 pixels wide has to reach the card.
    EXPECT_TRUE(routertest::RouterTest::settleUntil([&] { return shownWidth(*cell) == 12; }, 5));
}

}  // namespace
}  // namespace olderoverviewtest
