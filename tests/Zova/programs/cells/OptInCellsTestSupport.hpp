#pragma once
// The opt-in cells' world: a signed-in learner with an empty picture cache, a real store of
// programs, the in-process back end serving the level pictures, the card and row layouts
// registered. Pictures are 4 x 3 test images whose first byte is their seed, so a test tells which
// one a cell shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace optincellstest {

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

struct LevelFixture {
    LevelFixture(std::int64_t id, std::optional<std::string> lightPath = std::nullopt, std::optional<std::string> darkPath = std::nullopt)
        : levelID(id), light(std::move(lightPath)), dark(std::move(darkPath)) {}
    std::int64_t levelID;
    std::optional<std::string> light, dark;  // paths on the back end
};

class OptInCellsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these views read the app's texts and colours,
        // and the bundle goes back to what it was after the test.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(6803, "token-6803");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        zova::NUVCache::sharedCache().removeAllObjects();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::OptInProgramCell::registerLayout();
        zova::OptInProgramListCell::registerLayout();
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    static zova::backend::BackendReply png(std::uint8_t seed) {
        auto bytes = zovatest::testPNG(seed);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // The image requests that reached the back end, in order.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // A stored program; a level when `level` has an id, with its current sublevel's description when
    // given.
    std::shared_ptr<zova::NUVProgram> program(const std::string& title, std::optional<LevelFixture> level = std::nullopt,
                                              std::optional<std::string> sublevelDescription = std::nullopt) {
        auto context = store_->mainObjectContext();
        auto made = context->insert<zova::NUVProgram>();
        made->setTitle(title);
        if (level) {
            auto stored = context->insert<zova::NUVProgramLevel>();
            stored->setLevelID(level->levelID);
            stored->setIsCurrent(true);
            if (level->light) stored->setImageURL(backend().baseURL() + *level->light);
            if (level->dark) stored->setDarkModeImageURL(backend().baseURL() + *level->dark);
            stored->setProgram(made);
            made->setCurrentLevel(stored);
            if (sublevelDescription) {
                auto sublevel = context->insert<zova::NUVProgramSublevel>();
                sublevel->setIsCurrent(true);
                sublevel->setTitle(std::string("Sublevel of ") + title);
                sublevel->setTitleDesc(*sublevelDescription);
                sublevel->setLevel(stored);
                stored->setCurrentSubLevel(sublevel);
            }
        }
        return made;
    }
    // A cell from its layout, in the window at the card's size.
    template <class Cell>
    std::shared_ptr<Cell> shown(platform::Rect frame = {20, 100, 322, 120}) {
        auto cell = Cell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame(frame);
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }
    // The seed of a test picture; 0 for none.
    static int seedOf(const std::shared_ptr<platform::Image>& image) {
        return image && !image->rgba().empty() ? image->rgba()[0] : 0;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace optincellstest
