// The overview sheet's summary row: the level picture by appearance (the stored file at once, else
// downloaded; the light address with the light kind when a dark level has no dark address), and a
// picture that lands after the row moved on, to another level or appearance, is not shown.

#include <gtest/gtest.h>

#include "OverviewSheetTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace overviewsheettest {
namespace {

using platform::UserInterfaceStyle;
using zova::ProgramOverviewCell;

class ProgramOverviewCellTest : public OverviewSheetTest {
protected:
    void SetUp() override {
        OverviewSheetTest::SetUp();
        zova::registerProgramsLayouts();
    }
    std::shared_ptr<ProgramOverviewCell> shownRow() {
        auto cell = ProgramOverviewCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 80, 375, 260});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Program 30 showing the level of this id with these addresses (on the back end).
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
    static std::uint32_t shownWidth(const ProgramOverviewCell& cell) {
        return OverviewSheetTest::shownWidth(cell.overviewImageView()->image());
    }
};

TEST_F(ProgramOverviewCellTest, MadeInCodeItTakesTheSubtitleStyle) {
    for (auto style : {platform::ListCell::Style::Default, platform::ListCell::Style::Value1}) {
        ProgramOverviewCell cell(style, "x");
        EXPECT_EQ(cell.style(), platform::ListCell::Style::Subtitle);
        EXPECT_FALSE(cell.descLabel()) << "no layout file, no outlets";
    }
}

TEST_F(ProgramOverviewCellTest, ThePictureFollowsTheAppearance) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        std::optional<std::string> light, dark;
        std::int64_t kind;
        std::vector<std::string> requests;
    } cases[] = {
        {"light", UserInterfaceStyle::Light, "/img/pl1.png", "/img/pd1.png", LevelImage, {"/img/pl1.png"}},
        {"dark with a dark address", UserInterfaceStyle::Dark, "/img/pl2.png", "/img/pd2.png", LevelDarkImage, {"/img/pd2.png"}},
        {"dark without one", UserInterfaceStyle::Dark, "/img/pl3.png", std::nullopt, LevelImage, {"/img/pl3.png"}},
    };
    std::int64_t id = 7300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        for (const auto& path : {c.light, c.dark})
            if (path) backend().setReply("GET", *path, png(static_cast<std::uint8_t>(id), 13));
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto cell = shownRow();
        ASSERT_TRUE(cell);
        cell->configureWithProgram(programWith(id, c.light, c.dark));
        ASSERT_TRUE(routertest::RouterTest::settleUntil([&] { return shownWidth(*cell) == 13; }, 5));
        EXPECT_EQ(imageRequests(), c.requests);
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(storedPicture(c.kind, id)));
        cell->removeFromSuperview();
    }

    // Stored files of both kinds: each appearance change shows the other at once, asking nothing.
    driver->setAppearance(UserInterfaceStyle::Light);
    ASSERT_TRUE(platform::writeFileAtomically(storedPicture(LevelImage, 7400), zovatest::testPNG(1, 6, 6)));
    ASSERT_TRUE(platform::writeFileAtomically(storedPicture(LevelDarkImage, 7400), zovatest::testPNG(2, 7, 7)));
    backend().clearRequests();
    auto cell = shownRow();
    cell->configureWithProgram(programWith(7400, "/img/pl7400.png", "/img/pd7400.png"));
    EXPECT_EQ(shownWidth(*cell), 6u);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(shownWidth(*cell), 7u);
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(shownWidth(*cell), 6u);
    EXPECT_TRUE(imageRequests().empty());

    // Neither a file nor an address: the picture stays as it was.
    cell->configureWithProgram(programWith(7401, std::nullopt, std::nullopt));
    EXPECT_EQ(shownWidth(*cell), 6u);
}

TEST_F(ProgramOverviewCellTest, APictureThatLandsAfterTheRowMovedOnIsNotShown) {
    auto cell = shownRow();
    ASSERT_TRUE(platform::writeFileAtomically(storedPicture(LevelImage, 7500), zovatest::testPNG(3, 5, 5)));
    cell->configureWithProgram(programWith(7500, "/img/pl7500.png", std::nullopt));
    ASSERT_EQ(shownWidth(*cell), 5u);

    // Held, and the row shows another level (one without any picture) before it lands.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/pl7501.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(4, 9); }));
    cell->configureWithProgram(programWith(7501, "/img/pl7501.png", std::nullopt));
    ASSERT_TRUE(gate.waitForArrivals(1));
    cell->configureWithProgram(programWith(7502, std::nullopt, std::nullopt));
    gate.releaseAll();
    ASSERT_TRUE(routertest::RouterTest::settleUntil(
        [] { return platform::FileManager::defaultManager().fileExists(storedPicture(LevelImage, 7501)); }, 5));
    settle();
    EXPECT_EQ(shownWidth(*cell), 5u) << "the earlier level's picture reached the row";

    // The same level, but the dark download lands after the row turned light.
    zovatest::HoldGate dark;
    backend().setHandler("GET", "/img/pd7503.png", dark.holding([](const zova::backend::RecordedRequest&) { return png(5, 11); }));
    driver->setAppearance(UserInterfaceStyle::Dark);
    cell->configureWithProgram(programWith(7503, std::nullopt, "/img/pd7503.png"));
    ASSERT_TRUE(dark.waitForArrivals(1));
    driver->setAppearance(UserInterfaceStyle::Light);
    dark.releaseAll();
    ASSERT_TRUE(routertest::RouterTest::settleUntil(
        [] { return platform::FileManager::defaultManager().fileExists(storedPicture(LevelDarkImage, 7503)); }, 5));
    settle();
    EXPECT_NE(shownWidth(*cell), 11u) << "a dark picture shown in light appearance";

    // Not moved on: the download shows.
    zovatest::HoldGate kept;
    backend().setHandler("GET", "/img/pl7504.png", kept.holding([](const zova::backend::RecordedRequest&) { return png(6, 12); }));
    cell->configureWithProgram(programWith(7504, "/img/pl7504.png", std::nullopt));
    ASSERT_TRUE(kept.waitForArrivals(1));
    kept.releaseAll();
    EXPECT_TRUE(routertest::RouterTest::settleUntil([&] { return shownWidth(*cell) == 12; }, 5));
}

}  // namespace
}  // namespace overviewsheettest
