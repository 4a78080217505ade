/*
 * Builds a new store and a signed-in session before each test and takes both down afterwards.
 * Control runs from SetUp, which signs the learner in and hands one store to the learn and
 * discover services, through the helpers, to a TearDown that cancels work first and destroys the
 * store after the services let go of it. Records made by the helpers go into that store's main
 * object context, and the header is then shown in the window. What it asked for is read back from
 * the back end's request log.
 */
#pragma once
// The collection screen's header in a window on the manual clock, with the app's texts and named
// colours, a signed-in learner's store (learn, program and saved-content records) and the local
// back end answering the pictures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace detailheadertest {

class DetailHeaderTest : public UITest {
protected:
    // The id SetUp signs in with is also written on each user record from collection(), so those
    // records belong to the session's learner.
    static constexpr std::int64_t Learner = 7031;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the header reads the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        // The bundle path has to be read before this call, because the world puts another bundle
        // in its place.
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7031");
        // Set before the details are handed over, so the session has the locale from the start.
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Pictures left by an earlier test would otherwise still be found on disk, and a header
        // could show one without asking the back end.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        // All four groups are registered on one builder, so a single store can hold learn, program
        // and discover records together. A failed ASSERT here leaves store_ null and skips the
        // test body, but TearDown still runs and copes with the null.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a bare pointer while store_ keeps ownership, so the store has to
        // outlive their use of it.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::DiscoverPersistentService::useStore(store_.get());
        // Cleared last, so that requests made during the setup don't count towards what a test
        // reads from imageRequests().
        backend().clearRequests();
    }
    void TearDown() override {
        // Fetches are cancelled and queued work drained while the store is still there, so that no
        // late completion runs against a destroyed one.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        // Both services drop their pointer before store_ is reset; the other way round they would
        // briefly hold a dangling one.
        zova::DiscoverPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    static platform::DeviceProfile phone(platform::ContentSizeCategory category = platform::ContentSizeCategory::Large) {
        auto profile = platform::DeviceProfile::phone();
        profile.contentSizeCategory = category;
        return profile;
    }
    static platform::DeviceProfile tablet(platform::ContentSizeCategory category = platform::ContentSizeCategory::Large) {
        auto profile = platform::DeviceProfile::tablet();
        profile.contentSizeCategory = category;
        return profile;
    }

    // A fresh header from its layout, shown at the window's width.
    std::shared_ptr<zova::CollectionDetailHeaderView> shownHeader() {
        auto header = zova::CollectionDetailHeaderView::loadFromLayout();
        // ASSERT can't be used in a function that returns a value, so a failed load is recorded
        // here and null is returned; callers must check for it.
        EXPECT_TRUE(header);
        if (!header) return nullptr;
        header->setFrame({0, 0, window->bounds().size.width, 600});
        window->addSubview(header);
        driver->runUntilIdle();
        return header;
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    // The two parts are joined with no separator added, so the path brings its own leading slash.
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width = 8, int height = 10) {
        auto bytes = zovatest::testPNG(seed, width, height);
        // Built from iterators rather than a C string, so zero bytes inside the picture don't cut
        // it short.
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::vector<std::string> imageRequests(const std::string& prefix = "/img/") {
        std::vector<std::string> paths;
        // Paths stay in request order with repeats kept, so a picture fetched twice shows up
        // twice. The prefix must match from the first character: "/img/a.png" counts,
        // "/api/img/a.png" doesn't.
        for (auto& request : backend().requests())
            if (request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
        return paths;
    }
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }

    // Defaults let a test name only the fields it cares about. The two picture fields are back end
    // paths, which url() completes; left unset, their setters aren't called.
    struct CollectionFields {
        std::int64_t id = 9101;
        std::optional<std::string> title = "Store Essentials";
        std::optional<std::string> description = "Everything a new starter needs in the first week.";
        std::optional<std::string> portrait;
        std::optional<std::string> dark;
        bool completed = false;
        bool metadata = true;
    };
    // Inserts the records without saving the context, which is left to the caller.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(const CollectionFields& fields) {
        auto context = store_->mainObjectContext();
        auto user = context->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(fields.id);
        user->setLearnerID(Learner);
        user->setIsCompleted(fields.completed);
        if (fields.metadata) {
            auto meta = context->insert<zova::NUVGuidedLearningMetaData>();
            meta->setGuidedLearningID(fields.id);
            // Kept different from the collection's own id, 9100 for 9101, so that mixing up the
            // two shows.
            meta->setPrincipalID(fields.id - 1);
            meta->setPartNumber(std::string("P-") + std::to_string(fields.id));
            meta->setTitle(fields.title);
            meta->setDesc(fields.description);
            if (fields.portrait) meta->setPortraitImageURL(url(*fields.portrait));
            if (fields.dark) meta->setDarkImageURL(url(*fields.dark));
            user->setGuidedLearningMetaData(meta);
        }
        return user;
    }

    // A section asking for all of its entries (-1) or for `required` of them, with `done` of the
    // entries completed.
    std::shared_ptr<zova::CollectionSection> section(std::int64_t sectionID, std::int64_t required, int entries, int done) {
        auto made = std::make_shared<zova::CollectionSection>(sectionID);
        made->requiredForCompletion = required;
        zova::CollectionSection::Entries list;
        auto context = store_->mainObjectContext();
        for (int i = 0; i < entries; ++i) {
            // Ids run on from the section's: section 3 gives 300, 301, 302. With more than 100
            // entries they would run into those of section 4.
            auto entry = std::make_shared<zova::ZOVAEntity>(sectionID * 100 + i, sectionID * 100 + i, zova::AssetType::Resource);
            auto record = context->insert<zova::NUVLearnAssetUserData>();
            record->setAssetID(sectionID * 100 + i);
            // Completes the first entries: with 5 entries and 2 done, those at 0 and 1. A count at
            // or above the number of entries completes them all.
            record->setIsCompleted(i < done);
            entry->entity = record;
            list.push_back(entry);
        }
        made->entities = list;
        return made;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace detailheadertest
