#pragma once
// The program rows that show pictures (the history timeline row, the wrapper row) in a window on
// the manual clock, with the app's own texts and colours, the programs' layout files, a signed-in
// learner's store (learn, program and achievement records) and the local back end answering the
// pictures under "/img/".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace programrowstest {

class ProgramRowsTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 7301;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these rows read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7301");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::registerProgramsLayouts();
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width, int height) {
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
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
    // Runs the main loop (in real time) until done holds: the fetcher works on its own queue.
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    // A short real-time pause for a late answer that must not arrive.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.3); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace programrowstest
