// Which level picture the opt-in card and the opt-in list row show, read from the picture cache or
// fetched from the in-process back end, and what stays when nothing loads.

#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "tests/Zova/programs/cells/OptInCellsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace optincellstest {
namespace {

using platform::UserInterfaceStyle;

// Seeds: the files already on disk, the pictures the back end serves, what the cell showed before.
constexpr int LightFile = 11, DarkFile = 12, ServedLight = 21, ServedDark = 22, Earlier = 99;

enum class Cell { card, row };
enum class Files { none, light, dark, both };

struct PictureCase {
    const char* name;
    Cell cell;
    UserInterfaceStyle style;
    bool level, lightAddress, darkAddress;
    Files files;
    bool serverFails;
    std::vector<const char*> requests;  // the suffix of each picture asked for: "l", "d"
    std::int64_t storedKind;            // the kind a fetch stored (0: none)
    int shows;                          // the seed the image view shows afterwards
};

class OptInProgramPicturesTest : public OptInCellsTest {
protected:
    std::shared_ptr<platform::ImageView> imageViewOf(const std::shared_ptr<platform::View>& cell) {
        if (auto card = std::dynamic_pointer_cast<zova::OptInProgramCell>(cell)) return card->programImageView();
        return std::static_pointer_cast<zova::OptInProgramListCell>(cell)->imageView();
    }
    void configure(const std::shared_ptr<platform::View>& cell, const std::shared_ptr<zova::NUVProgram>& program) {
        if (auto card = std::dynamic_pointer_cast<zova::OptInProgramCell>(cell)) card->configureWithProgram(program);
        else std::static_pointer_cast<zova::OptInProgramListCell>(cell)->configureWithProgram(program);
    }
};

// The card asks the dark picture only in a dark appearance with a dark address; the row always the
// light one. A file already on disk shows without a request; a failed fetch or no address keeps
// what the cell showed. A program without a level uses level 0.
TEST_F(OptInProgramPicturesTest, KindAddressRequestAndWhatShows) {
    using S = UserInterfaceStyle;
    const PictureCase cases[] = {
        {"card, light", Cell::card, S::Light, true, true, true, Files::none, false, {"l"}, LevelImage, ServedLight},
        {"card, dark with both addresses", Cell::card, S::Dark, true, true, true, Files::none, false, {"d"}, LevelDarkImage, ServedDark},
        {"card, dark with the light address only", Cell::card, S::Dark, true, true, false, Files::none, false, {"l"}, LevelImage, ServedLight},
        {"card, dark file on disk", Cell::card, S::Dark, true, true, true, Files::dark, false, {}, 0, DarkFile},
        {"card, light file on disk, dark appearance without a dark address", Cell::card, S::Dark, true, true, false, Files::both, false, {}, 0, LightFile},
        {"card, light file on disk", Cell::card, S::Light, true, true, true, Files::both, false, {}, 0, LightFile},
        {"card, no address", Cell::card, S::Light, true, false, false, Files::none, false, {}, 0, Earlier},
        {"card, the back end fails", Cell::card, S::Light, true, true, true, Files::none, true, {"l"}, 0, Earlier},
        {"card, no level", Cell::card, S::Light, false, false, false, Files::none, false, {}, 0, Earlier},
        {"card, no level, level 0's file", Cell::card, S::Light, false, false, false, Files::light, false, {}, 0, LightFile},
        {"row, light", Cell::row, S::Light, true, true, true, Files::none, false, {"l"}, LevelImage, ServedLight},
        {"row, dark: still the light picture", Cell::row, S::Dark, true, true, true, Files::none, false, {"l"}, LevelImage, ServedLight},
        {"row, dark with only the dark file", Cell::row, S::Dark, true, true, true, Files::dark, false, {"l"}, LevelImage, ServedLight},
        {"row, dark with the light file", Cell::row, S::Dark, true, true, true, Files::both, false, {}, 0, LightFile},
        {"row, no address", Cell::row, S::Light, true, false, true, Files::none, false, {}, 0, Earlier},
        {"row, the back end fails", Cell::row, S::Light, true, true, true, Files::none, true, {"l"}, 0, Earlier},
        {"row, no level, level 0's file", Cell::row, S::Light, false, false, false, Files::light, false, {}, 0, LightFile},
    };
    std::int64_t next = 7100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = c.level ? ++next : 0;
        const std::string light = "/img/level-" + std::to_string(id) + "-l.png", dark = "/img/level-" + std::to_string(id) + "-d.png";
        if (!c.serverFails) {
            backend().setReply("GET", light, png(ServedLight));
            backend().setReply("GET", dark, png(ServedDark));
        }
        for (auto kind : {LevelImage, LevelDarkImage}) (void)platform::FileManager::defaultManager().removeItem(*stored(kind, id));
        zova::NUVCache::sharedCache().removeAllObjects();
        if (c.files == Files::light || c.files == Files::both) {
            ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelImage, id), zovatest::testPNG(LightFile)));
        }
        if (c.files == Files::dark || c.files == Files::both) {
            ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelDarkImage, id), zovatest::testPNG(DarkFile)));
        }
        backend().clearRequests();
        driver->setAppearance(c.style);

        std::shared_ptr<platform::View> cell;
        if (c.cell == Cell::card) cell = shown<zova::OptInProgramCell>();
        else cell = shown<zova::OptInProgramListCell>({16, 100, 343, 88});
        ASSERT_TRUE(cell);
        auto image = imageViewOf(cell);
        image->setImage(zovatest::testImage(4, 3, Earlier));
        std::optional<LevelFixture> level;
        if (c.level) level = LevelFixture{id, c.lightAddress ? std::optional(light) : std::nullopt, c.darkAddress ? std::optional(dark) : std::nullopt};
        configure(cell, program("Program " + std::to_string(id), level));

        std::vector<std::string> asked;
        for (auto* suffix : c.requests) asked.push_back(std::string(suffix) == "l" ? light : dark);
        if (!asked.empty()) {
            ASSERT_TRUE(apitest::waitFor([&] { return imageRequests().size() >= asked.size(); }));
        }
        if (!asked.empty() && c.shows != Earlier) {
            ASSERT_TRUE(apitest::waitFor([&] { return seedOf(image->image()) == c.shows; }));
        } else {
            apitest::waitFor([] { return false; }, 0.2);
        }
        EXPECT_EQ(imageRequests(), asked);
        EXPECT_EQ(seedOf(image->image()), c.shows);
        if (c.storedKind) {
            EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(c.storedKind, id)));
        }
        // Leaving the window changes the card's traits, which loads its picture again.
        std::static_pointer_cast<platform::GridCell>(cell)->prepareForReuse();
        cell->removeFromSuperview();
    }
}

// A picture that lands after the cell was reused for another program stays off it, on both cells;
// a picture that lands after the card turned dark stays off it too (it wants the dark file now).
TEST_F(OptInProgramPicturesTest, ALatePictureForAnotherProgramIsDropped) {
    for (auto kind : {Cell::card, Cell::row}) {
        SCOPED_TRACE(kind == Cell::card ? "card" : "row");
        const std::int64_t late = kind == Cell::card ? 7201 : 7202;
        const std::string path = "/img/late-" + std::to_string(late) + ".png";
        zovatest::HoldGate gate;
        backend().setHandler("GET", path, gate.holding([](const zova::backend::RecordedRequest&) { return png(ServedLight); }));
        std::shared_ptr<platform::View> cell;
        if (kind == Cell::card) cell = shown<zova::OptInProgramCell>();
        else cell = shown<zova::OptInProgramListCell>({16, 100, 343, 88});
        ASSERT_TRUE(cell);
        configure(cell, program("Late", LevelFixture{late, path}));
        ASSERT_TRUE(gate.waitForArrivals(1));
        std::static_pointer_cast<platform::GridCell>(cell)->prepareForReuse();
        ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelImage, 7300 + late), zovatest::testPNG(LightFile)));
        configure(cell, program("On disk", LevelFixture{7300 + late}));
        ASSERT_EQ(seedOf(imageViewOf(cell)->image()), LightFile);
        gate.releaseAll();
        ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(LevelImage, late)); }));
        apitest::waitFor([] { return false; }, 0.3);
        EXPECT_EQ(seedOf(imageViewOf(cell)->image()), LightFile) << "the earlier program's picture reached the cell";
        cell->removeFromSuperview();
    }

    // The dark file is on disk; the light one is still on its way when the card turns dark.
    zovatest::HoldGate gate;
    const std::string light = "/img/turning-l.png";
    backend().setHandler("GET", light, gate.holding([](const zova::backend::RecordedRequest&) { return png(ServedLight); }));
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelDarkImage, 7400), zovatest::testPNG(DarkFile)));
    auto card = shown<zova::OptInProgramCell>();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("Turning", LevelFixture{7400, light, std::string("/img/turning-d.png")}));
    ASSERT_TRUE(gate.waitForArrivals(1));
    driver->setAppearance(UserInterfaceStyle::Dark);
    ASSERT_EQ(seedOf(card->programImageView()->image()), DarkFile);
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(LevelImage, 7400)); }));
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_EQ(seedOf(card->programImageView()->image()), DarkFile) << "the light picture landed in a dark card";
}

// Turning the appearance reloads the card's picture of the matching kind from its file; the row
// keeps the light one.
TEST_F(OptInProgramPicturesTest, AnAppearanceChangeReloadsTheCardOnly) {
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelImage, 7500), zovatest::testPNG(LightFile)));
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelDarkImage, 7500), zovatest::testPNG(DarkFile)));
    auto card = shown<zova::OptInProgramCell>();
    auto row = shown<zova::OptInProgramListCell>({16, 240, 343, 88});
    ASSERT_TRUE(card && row);
    const LevelFixture level{7500, std::string("/img/l7500.png"), std::string("/img/d7500.png")};
    card->configureWithProgram(program("Both files", level));
    row->configureWithProgram(program("Both files", level));
    EXPECT_EQ(seedOf(card->programImageView()->image()), LightFile);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(seedOf(card->programImageView()->image()), DarkFile);
    EXPECT_EQ(seedOf(row->imageView()->image()), LightFile);
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(seedOf(card->programImageView()->image()), LightFile);
    EXPECT_TRUE(imageRequests().empty());
}

}  // namespace
}  // namespace optincellstest
