/*
 * The fixture owns a single store and lends it to the learn service as a raw pointer, so the store
 * is replaced or destroyed only after the service has let go of it and the main run loop has been
 * drained. Data goes in as dictionaries through the service, whose work is awaited by running the
 * main run loop until a completion sets a flag. The helpers that fetch records drain the loop
 * first, so that work already queued there is reflected in what the main context returns.
 */
#pragma once
// A store with the learn entities over a fresh container, the learn service pointed at it, and
// the assets replies the tests import: small builders for asset and category dictionaries, the
// import run to its completion, and reads of what the main context holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace learntest {

using zova::NUVLearnAssetCategory;
using zova::NUVLearnAssetCategorySection;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;

constexpr std::int64_t Now = 1800000000000;  // the manual clock's start, ms

// The texts derive from the ID, so asset 7 is titled "Asset 7" with part number "P-7" and can be
// recognised after an import. The modified time is a parameter, which lets a test send the same
// asset again as older or newer; both timestamps lie far before Now.
inline platform::Dictionary asset(std::int64_t id, std::int64_t modified = 1000) {
    return platform::Dictionary{{"assetID", id},
                                {"title", "Asset " + std::to_string(id)},
                                {"description", "About " + std::to_string(id)},
                                {"partNumber", "P-" + std::to_string(id)},
                                {"assetContentExt", "zip"},
                                {"resourceAssetType", "RESOURCE"},
                                {"modifiedTimestamp", modified},
                                {"publishedTimestamp", 500}};
}

// The two IDs differ by 1000, so category 5 has categoryID 1005 and a lookup by the wrong one of
// them doesn't match by chance.
inline platform::Dictionary category(std::int64_t id, const std::string& section, std::int64_t modified = 1000) {
    return platform::Dictionary{{"principalCategoryID", id},
                                {"categoryID", id + 1000},
                                {"title", "Category " + std::to_string(id)},
                                {"section", section},
                                {"sectionSortOrder", 1},
                                {"modifiedTimestamp", modified}};
}

// What one import answered and broadcast.
struct ImportOutcome {
    bool completed = false;
    std::vector<platform::Error> errors;
    // Counts the posts of the changed-metadata notification seen while the import ran; zero means
    // that the import announced no change.
    int changedPosts = 0;
    // Counts the posts that ask for asset images to be fetched, separately from the changes, since
    // an import can be checked for one without the other.
    int imagePosts = 0;
};

// Base for tests of the learn store: the clock stands at Now, learner A is signed in and the store
// is open when a test body starts. Tests that need a restart call openLearnStore again, and those
// that need the second learner sign in as LearnerB.
class LearnStoreTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The clock is fixed before the store is opened, so any time taken from it from then on is
        // Now until a test moves it.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        openLearnStore();
        signIn(LearnerA);
    }
    void TearDown() override {
        // The order matters: the service gives up its pointer, work already queued runs while the
        // store still exists, and only then is the store destroyed. The clock is put back
        // afterwards because it is shared by the whole process.
        NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }

    static constexpr std::int64_t LearnerA = 501;
    static constexpr std::int64_t LearnerB = 502;

    // A store over the container's files (again after a restart) with the learn entities.
    void openLearnStore() {
        // On the first call there is no store yet and these three steps change nothing. On a later
        // call they take the old store out of use before the new one opens the same files, so two
        // stores are never open side by side here.
        NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        // The entities must be registered with the builder before the store is made from it, since
        // the store takes its model from there.
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerEventEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        // The service only borrows the pointer; store_ stays the owner.
        NUVLearnPersistentService::useStore(store_.get());
    }

    // Several passes are made so that work queued by a block of an earlier pass gets its turn too.
    // No condition is checked, so helpers that need a certain result wait for it with runMainUntil
    // first.
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    // Returns whether the predicate came true within the limit; the helpers wrap it in EXPECT_TRUE
    // so that a completion that never comes fails the test instead of hanging it.
    static bool runMainUntil(const std::function<bool()>& predicate) {
        return platform::RunLoop::main().runUntil(predicate, 10.0);
    }

    // Runs one import from start to end and returns what it reported. The optional dictionaries
    // default to none, so a test can tell a reply without these parts from one with empty parts.
    ImportOutcome import(const platform::Array& assets, const platform::Dictionary& categories = {},
                         std::optional<platform::Dictionary> newAssets = std::nullopt,
                         std::optional<platform::Dictionary> recentlyViewed = std::nullopt) {
        ImportOutcome outcome;
        auto& center = platform::NotificationCenter::defaultCenter();
        // Both observers are in place before the import starts, so posts made while it runs are
        // counted as well as those around its completion.
        auto changed = center.observe(NUVLearnPersistentService::LearnAssetsMetaDataChangedNotification, nullptr, nullptr,
                                      [&](const platform::Notification&) { ++outcome.changedPosts; });
        auto images = center.observe(NUVLearnPersistentService::StartFetchingLearnAssetsImagesNotification, nullptr,
                                     nullptr, [&](const platform::Notification&) { ++outcome.imagePosts; });
        NUVLearnPersistentService::saveAssetData(categories, assets, newAssets, recentlyViewed,
                                                 [&](const std::vector<platform::Error>& errors) {
                                                     outcome.errors = errors;
                                                     outcome.completed = true;
                                                 });
        EXPECT_TRUE(runMainUntil([&] { return outcome.completed; }));
        // Notifications queued behind the completion are delivered here, before the counts are
        // returned.
        drain();
        return outcome;
    }

    // Builds the form that import takes for its categories, keyed by the principal ID as text.
    // Each entry must hold an integer principalCategoryID, as the builder above gives it, because
    // the value is dereferenced unchecked.
    static platform::Dictionary categoriesOf(const std::vector<platform::Dictionary>& list) {
        platform::Dictionary byID;
        for (const auto& entry : list)
            byID.set(std::to_string(*entry.find("principalCategoryID")->integerValue()), platform::Value(entry));
        return byID;
    }

    // This reference belongs to the current store, so it must not be kept across a call of
    // openLearnStore.
    const NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // Returns every match instead of the first, so a test can see that an import made a duplicate
    // or that an asset is gone.
    std::vector<std::shared_ptr<NUVLearnAssetMetaData>> assets(std::int64_t id) {
        drain();
        return *main()->fetch<NUVLearnAssetMetaData>(
            platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == id));
    }
    // Both none and several records fail the test here. The caller still gets the first of
    // several, and null when there are none.
    std::shared_ptr<NUVLearnAssetMetaData> oneAsset(std::int64_t id) {
        auto found = assets(id);
        EXPECT_EQ(found.size(), 1u) << "asset " << id;
        return found.empty() ? nullptr : found.front();
    }
    // The learner's record is found by asset and learner together. Null means either no record or
    // more than one, without failing the test, so it can be used to check that a record is absent.
    std::shared_ptr<NUVLearnAssetUserData> learnerRecord(std::int64_t assetID, std::int64_t learnerID) {
        drain();
        auto found = *main()->fetch<NUVLearnAssetUserData>(platform::Fetch<NUVLearnAssetUserData>(
            NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID));
        return found.size() == 1 ? found.front() : nullptr;
    }
    // As with the learner's record, null stands for none as well as for duplicates; count tells
    // them apart.
    std::shared_ptr<NUVLearnAssetCategory> categoryWithID(std::int64_t id) {
        drain();
        auto found = *main()->fetch<NUVLearnAssetCategory>(
            platform::Fetch<NUVLearnAssetCategory>(NUVLearnAssetCategory::principalCategoryIDKey == id));
        return found.size() == 1 ? found.front() : nullptr;
    }
    // The IDs are sorted so that a comparison doesn't depend on the order in which the
    // relationship gives its objects. A category without an ID appears as 0.
    std::vector<std::int64_t> categoryIDsOf(const std::shared_ptr<NUVLearnAssetMetaData>& record) {
        std::vector<std::int64_t> ids;
        for (const auto& c : record->categories().objects()) ids.push_back(c->principalCategoryID().value_or(0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Counts the records of an entity by its name, whatever asset or learner they belong to.
    std::size_t count(const char* entity) {
        drain();
        return *main()->count(platform::FetchRequest(entity));
    }

    // A package on disk, as a finished download leaves it.
    static std::string placePackage(std::int64_t assetID) {
        // The folder comes from the same service function the app uses, so the package lies where
        // the app's code looks for it.
        auto folder = *zova::NUVPersistentService::learnAssetPackageFolderPath(assetID);
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
        EXPECT_TRUE(platform::writeFileAtomically(folder + "/index.html", platform::Text::data("<html></html>")));
        return folder;
    }

    // The download-state change for the signed-in learner, run to its end.
    std::pair<bool, std::int32_t> changeDownload(std::int64_t assetID, bool increase,
                                                 std::optional<platform::Error>* failure = nullptr) {
        bool done = false;
        // The values stay false and -1 if the change fails. The -1 tells a failure from a count
        // that has dropped to 0.
        std::pair<bool, std::int32_t> result{false, -1};
        NUVLearnPersistentService::changeAssetDownloadStatusAndReferenceCount(
            assetID, std::string("HTML"), increase,
            [&](bool was, std::int32_t count) {
                result = {was, count};
                done = true;
            },
            [&](const platform::Error& error) {
                // Either callback ends the wait; the error is handed out only when the caller
                // passed a place for it.
                if (failure) *failure = error;
                done = true;
            });
        EXPECT_TRUE(runMainUntil([&] { return done; }));
        drain();
        return result;
    }
    // The signed-in learner's release, run to its end.
    std::optional<platform::Error> release(std::int64_t assetID, bool force) {
        bool done = false;
        std::optional<platform::Error> result;
        // The path is taken from the stored record, as it stands before the release. A missing
        // record fails the test in oneAsset, and the release is then still tried without a path.
        auto record = oneAsset(assetID);
        std::optional<std::string> path;
        if (record) path = record->assetPackagePath();
        NUVLearnPersistentService::deleteAssetAtPath(assetID, path, force,
                                                     [&](bool, const std::optional<platform::Error>& error) {
                                                         // Only the error is kept, so an empty result means
                                                         // that the service reported none.
                                                         result = error;
                                                         done = true;
                                                     });
        EXPECT_TRUE(runMainUntil([&] { return done; }));
        drain();
        return result;
    }

    // Collections 1, 2 and 3 (principal IDs 101-103) held by learner A, 1 also by learner B;
    // unsaved.
    std::vector<std::shared_ptr<zova::NUVGuidedLearningMetaData>> threeCollections() {
        std::vector<std::shared_ptr<zova::NUVGuidedLearningMetaData>> made;
        for (std::int64_t id = 1; id <= 3; ++id) {
            auto collection = main()->insert<zova::NUVGuidedLearningMetaData>();
            collection->setGuidedLearningID(id);
            collection->setPrincipalID(100 + id);
            for (auto learner : {LearnerA, LearnerB}) {
                // Learner B gets a record only for collection 1. Three collections thus come with
                // four user records: 1, 2 and 3 for A and 1 for B.
                if (learner == LearnerB && id != 1) continue;
                auto record = main()->insert<zova::NUVGuidedLearningUserData>();
                record->setGuidedLearningID(id);
                record->setLearnerID(learner);
                // The record carries the collection's ID and is also linked to the object itself,
                // so it can be found by a query and through the relationship.
                record->setGuidedLearningMetaData(collection);
            }
            made.push_back(collection);
        }
        return made;
    }

    // Owned here while the service holds only a raw pointer, so useStore(nullptr) has to come
    // before each reset.
    std::unique_ptr<NUVPersistentStore> store_;
};

inline std::string messageOf(const platform::Error& error) { return error.localizedDescription(); }

}  // namespace learntest
