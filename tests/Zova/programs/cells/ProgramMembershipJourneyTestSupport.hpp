#pragma once
// The membership card and the journey level on the program rows' world (a window on the manual
// clock, the app's texts and colours, a signed-in learner's store, the local back end answering
// the pictures under "/img/"), with their layout files, the store answering the badge lookups and
// no decoded picture left from an earlier test. Each test picture is as wide as its case's number
// (3 high), so a test tells which one arrived.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVCache.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace programmembershipjourneytest {

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

class ProgramCellsPictureTest : public programrowstest::ProgramRowsTest {
protected:
    void SetUp() override {
        ProgramRowsTest::SetUp();
        zova::NUVCache::sharedCache().removeAllObjects();
        zova::NUVAchievementPersistentService::setStore(store_.get());
        zova::registerMembershipJourneyCellLayouts();
    }
    void TearDown() override {
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVCache::sharedCache().removeAllObjects();
        ProgramRowsTest::TearDown();
    }

    static zova::backend::BackendReply png(int width) { return ProgramRowsTest::png(static_cast<std::uint8_t>(width), width, 3); }
    void serve(const std::string& path, int width) { backend().setReply("GET", path, png(width)); }
    // The same picture already stored for the kind and item.
    static void storeFile(std::int64_t kind, std::int64_t id, int width) {
        ASSERT_TRUE(platform::writeFileAtomically(*stored(kind, id), zovatest::testPNG(static_cast<std::uint8_t>(width), width, 3)));
    }
    static bool fileStored(std::int64_t kind, std::int64_t id) {
        return platform::FileManager::defaultManager().fileExists(*stored(kind, id));
    }
    // The width of the picture a view shows; 0 for none.
    static std::uint32_t shownWidth(const std::shared_ptr<platform::ImageView>& view) {
        auto image = view ? view->image() : nullptr;
        return image ? image->width() : 0;
    }

    // `ask` asks for the picture of level `id` at `path`, held at the back end; `moveOn` runs while
    // it is held; then the picture (21 wide) arrives and is stored, and the cell has had time to
    // show it.
    void lateArrival(const std::string& path, std::int64_t id, const std::function<void()>& ask, const std::function<void()>& moveOn) {
        zovatest::HoldGate gate;
        backend().setHandler("GET", path, gate.holding([](const zova::backend::RecordedRequest&) { return png(21); }));
        ask();
        ASSERT_TRUE(gate.waitForArrivals(1));
        moveOn();
        gate.releaseAll();
        ASSERT_TRUE(waitFor([&] { return fileStored(LevelImage, id); }));
        settle();
    }

    std::shared_ptr<zova::NUVProgramLevel> level(std::int64_t id, std::optional<std::string> light = std::nullopt,
                                                 std::optional<std::string> dark = std::nullopt) {
        auto made = main()->insert<zova::NUVProgramLevel>();
        made->setLevelID(id);
        made->setTitle("Level " + std::to_string(id));
        if (light) made->setImageURL(url(*light));
        if (dark) made->setDarkModeImageURL(url(*dark));
        return made;
    }
    template <class Cell>
    std::shared_ptr<Cell> shown(platform::Rect frame) {
        auto cell = Cell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame(frame);
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
};

}  // namespace programmembershipjourneytest
