#pragma once
// The membership card and the journey level in a window on the manual clock, with the app's own
// texts and colours, their layout files, a signed-in learner's store (learn, program and
// achievement records) and the local back end answering the pictures under "/img/". Each test
// picture is as wide as its case's number, so a test tells which one arrived.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace programmembershipjourneytest {

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

class ProgramCellsPictureTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 7402;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these cells read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7402");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        // Decoded pictures of earlier tests' files would answer for the same paths.
        zova::NUVCache::sharedCache().removeAllObjects();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVAchievementPersistentService::setStore(store_.get());
        zova::registerMembershipJourneyCellLayouts();
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    // A picture `width` pixels wide (3 high) as the back end's reply.
    static zova::backend::BackendReply png(int width) {
        auto bytes = zovatest::testPNG(static_cast<std::uint8_t>(width), width, 3);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    void serve(const std::string& path, int width) { backend().setReply("GET", path, png(width)); }
    // The same picture already stored for the kind and item.
    static void storeFile(std::int64_t kind, std::int64_t id, int width) {
        ASSERT_TRUE(platform::writeFileAtomically(*stored(kind, id), zovatest::testPNG(static_cast<std::uint8_t>(width), width, 3)));
    }
    static bool fileStored(std::int64_t kind, std::int64_t id) {
        return platform::FileManager::defaultManager().fileExists(*stored(kind, id));
    }
    // Picture requests that reached the back end, in order.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }
    // The width of the picture a view shows; 0 for none.
    static std::uint32_t shownWidth(const std::shared_ptr<platform::ImageView>& view) {
        auto image = view ? view->image() : nullptr;
        return image ? image->width() : 0;
    }
    // Runs the main loop (in real time) until done holds: the fetcher works on its own queue.
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    // A short real-time pause for an answer that must not arrive.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.3); }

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

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace programmembershipjourneytest
