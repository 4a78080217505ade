#pragma once
// The section header, the footer background and the wrapper cell in a window on the manual clock,
// with the app's own resources (texts, named colours) and their layout files registered. The
// image tests add the local back end and a signed-in learner's store (HeadersImagesTest).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace headerstest {

class HeadersTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these views read the app's texts and colours,
        // and the bundle goes back to what it was after the test.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        zova::registerDiscoverUiLayouts();
    }
    void TearDown() override {
        driver->runUntilIdle();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // A phone of that width (always compact), a tablet (regular in a full window).
    static platform::DeviceProfile phone(double width, platform::ContentSizeCategory category) {
        auto profile = platform::DeviceProfile::phone();
        profile.screenSize = {width, width == 375 ? 812.0 : 896.0};
        profile.contentSizeCategory = category;
        return profile;
    }
    static platform::DeviceProfile tablet(platform::ContentSizeCategory category) {
        auto profile = platform::DeviceProfile::tablet();
        profile.contentSizeCategory = category;
        return profile;
    }

private:
    std::string savedBundle_;
};

// With a signed-in learner's store and the local back end answering the pictures.
class HeadersImagesTest : public HeadersTest {
protected:
    static constexpr std::int64_t Learner = 6801;

    void SetUp() override {
        HeadersTest::SetUp();
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-6801");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        store_.reset();
        apitest::resetSession();
        HeadersTest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width = 8, int height = 10) {
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // Image requests that reached the back end, in order.
    std::vector<std::string> imageRequests(const std::string& prefix = "/img/") {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
        return paths;
    }
    std::shared_ptr<zova::NUVGuidedLearningUserData> wrapper(std::int64_t id, std::optional<std::string> title,
                                                             std::optional<std::string> imagePath, bool metadata = true) {
        auto context = store_->mainObjectContext();
        auto user = context->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(id);
        if (!metadata) return user;
        auto meta = context->insert<zova::NUVGuidedLearningMetaData>();
        meta->setTitle(title);
        if (imagePath) meta->setPortraitImageURL(url(*imagePath));
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

}  // namespace headerstest
