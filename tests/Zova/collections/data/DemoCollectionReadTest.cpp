// The demo tenant's first collection as the collection screens read it after the app fetched the
// assets and the collections from the local back end: its sections in order with their texts,
// the kinds of their entries and the records behind them, and the collection's totals.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/collections/data/CollectionDatasource.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace democollectionreadtest {
namespace {

using zova::CollectionSection;
using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;

// Runs the app's own path from network to screen data against a demo back end, and compares the
// outcome with a fixed text. The fixture makes a fresh store, installs the demo tenant and signs a
// learner in; the test then fetches assets and collections, saves the requirement texts and reads
// one collection back from the store. Its stored sections pass through fetchSections and the
// datasource's parser before being written out a line each. The learn service uses a store that
// the fixture owns, so teardown has to detach it before the store goes.
class DemoCollectionReadTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // The store is built from this builder, so both sets of entities have to be registered
        // first.
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        tenant_.install(backend());
        // The learner carries the token of the tenant installed as back end, so the requests go
        // out under that tenant's sign-in.
        auto learner = apitest::learner(1001, tenant_.authToken());
        // The same locale the requirement texts are saved under further down.
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        // The service gets a plain pointer and store_ keeps the ownership, so the pointer must be
        // taken back before store_ is reset.
        NUVLearnPersistentService::useStore(store_.get());
        zova::installLearnStoreHooks();
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    void TearDown() override {
        // The order matters: the service lets go of the store first, then the main loop runs so
        // that work already queued can finish, and only then is the store destroyed.
        NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        ApiTest::TearDown();
    }
    // The condition is never true, so the main loop runs for the full time limit instead of
    // stopping early.
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2); }

    template <class Fetch>
    bool fetched(Fetch fetch) {
        // Atomic, so the callbacks may count from another thread while this one waits.
        std::atomic<int> successes{0}, failures{0};
        fetch([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
        EXPECT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        settle();
        // Read after the loop has settled, so a success reported twice also fails: the count would
        // be 2, not 1.
        return successes == 1;
    }
    // The four requirement texts as the tenant's English table has them.
    static void downloadSectionTexts() {
        platform::Dictionary texts{{"VST.COLLECTION.SECTION.OPTIONAL.TITLE", "Optional"},
                                   {"VST.COLLECTION.COMPLETEALLREQUIRED.TEXT", "Complete all required"},
                                   {"VST.COLLECTION.SECTION.COMPLETEALL.TITLE", "Complete all"},
                                   {"VST.COLLECTION.SECTION.COMPLETEANY.TITLE", "Complete any %@"}};
        platform::Error error;
        // A failed ASSERT leaves only this helper, not the test that called it; the test would go
        // on and fail later on its texts.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
        // Cleared after the save, so that nothing the localizer held before answers in place of
        // the new texts.
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    CollectionSection::Sections sectionsOf(std::int64_t collectionID) {
        auto record = NUVLearnPersistentService::fetchRecommendationForID(collectionID);
        // EXPECT with an explicit return, because ASSERT cannot be used in a function that returns
        // a value. An absent record or absent metadata gives an empty list instead of a null
        // dereference.
        EXPECT_TRUE(record && record->guidedLearningMetaData()) << collectionID;
        if (!record || !record->guidedLearningMetaData()) return {};
        auto fetched = zova::NUVGuidedLearningSection::fetchSections(
            record->guidedLearningMetaData()->guidedLearningSections().objects(), false);
        return zova::CollectionDatasource().parseSections(fetched);
    }
    // "title [text] (required/completed): kind..." per section, each entry's kind text and "*" when
    // its record is of the kind the entry names.
    static std::string described(const CollectionSection::Sections& sections) {
        std::string text;
        for (const auto& section : sections) {
            text += section->title.value_or("-") + " [" + section->sectionHeaderTitle().value_or("-") + "] (" +
                    std::to_string(section->requiredEntryCount()) + "/" +
                    std::to_string(section->completedEntryCount()) + "):";
            for (const auto& entry : section->entities.value_or(CollectionSection::Entries{})) {
                text += " " + std::string(zova::assetTypeText(entry->entityType));
                // Only a Collection entry is checked for a collection record; the other kinds,
                // courses among them, must have an asset record. A record of the wrong class
                // therefore loses the star.
                bool matches = entry->entityType == zova::AssetType::Collection ? entry->collectionRecord() != nullptr
                                                                                : entry->assetRecord() != nullptr;
                text += matches ? "*" : "";
            }
            text += "\n";
        }
        return text;
    }

    std::unique_ptr<NUVPersistentStore> store_;
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoCollectionReadTest, TheFirstCollectionReadsAsItsScreenShowsIt) {
    // Both fetches must have succeeded before anything is read, so a failure stops the test here.
    ASSERT_TRUE(fetched(NUVLearnNetworkService::fetchAssetsSuccess));
    ASSERT_TRUE(fetched(NUVLearnNetworkService::fetchRecommendationsSuccess));
    downloadSectionTexts();
    auto sections = sectionsOf(9101);
    // The first section asks for 2 of its three entries and none is done. The second adds 0
    // although it has two entries, which is what a given number of 0 does; a missing number would
    // have counted both.
    EXPECT_EQ(described(sections),
              "Before opening [COMPLETE ANY 2] (2/0): ASSET* ASSET* COURSE*\n"
              "When things go wrong [OPTIONAL] (0/0): RECOMMENDATION* RECOMMENDATION*\n");
    // The totals are the shares above added up: 2 + 0 required and 0 + 0 completed.
    EXPECT_EQ(CollectionSection::requiredCount(sections), 2);
    EXPECT_EQ(CollectionSection::completedCount(sections), 0);
    for (const auto& section : sections) {
        EXPECT_TRUE(section->isExpanded);
        EXPECT_FALSE(section->isCompleted);  // the demo's sections carry no "completed"
    }
}

}  // namespace
}  // namespace democollectionreadtest
