#pragma once
// The program detail screen's rows over a real store (programs and achievements) with a learner
// signed in, pictures served by the in-process back end, on the manual clock. The rows are made
// from their layouts and shown in the key window.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/cells/ProgramSummaryCell.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace programdetailcellstest {

constexpr std::int64_t Learner = 7404;
// The fetcher's kinds: a program task's picture, and the level kind the program badges are kept under.
constexpr std::int64_t TaskImage = 10;
constexpr std::int64_t LevelImage = 13;

class ProgramRowsTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the rows read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7404");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVAchievementPersistentService::setStore(store_.get());
        zova::ProgramDetailCell::registerLayout();
        zova::ProgramSummaryCell::registerLayout();
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    const std::shared_ptr<platform::ManagedObjectContext>& context() const { return store_->mainObjectContext(); }
    std::string address(const std::string& path) { return backend().baseURL() + path; }
    // Serves a picture as wide as `width`, so that a test can tell which one arrived.
    void serve(const std::string& path, int width) {
        auto bytes = zovatest::testPNG(static_cast<std::uint8_t>(width), width, 3);
        backend().setReply("GET", path, zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png"));
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    static std::string stored(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id).value_or("");
    }
    // A picture on disk as wide as `width`.
    static void writePicture(std::int64_t kind, std::int64_t id, int width) {
        ASSERT_TRUE(platform::writeFileAtomically(stored(kind, id), zovatest::testPNG(static_cast<std::uint8_t>(width), width, 3)));
    }
    static int widthOf(const std::shared_ptr<platform::Image>& image) { return image ? static_cast<int>(image->width()) : 0; }
    // Lets a download that should not happen have its chance.
    static void settle() { apitest::waitFor([] { return false; }, 0.3); }

    template <class Row>
    std::shared_ptr<Row> shown(std::shared_ptr<Row> row) {
        EXPECT_TRUE(row);
        if (!row) return nullptr;
        row->setFrame({0, 100, 375, 120});
        window->addSubview(row);
        driver->runUntilIdle();
        return row;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace programdetailcellstest
