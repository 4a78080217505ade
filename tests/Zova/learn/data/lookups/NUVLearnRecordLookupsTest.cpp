// What a collection or asset record answers about itself: its Trackline attributes, the primary
// collection that really lists it, and the stored badges its metadata names. Records are made in
// the main context of a store holding the learn and achievement entities, and saved.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace recordlookupstest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using CollectionUser = zova::NUVGuidedLearningUserData;
using AssetUser = zova::NUVLearnAssetUserData;

// Holds one store that both persistent services are pointed at, with learner 601 signed in. The
// helpers insert a metadata object and a learner's record tied to it into the main context;
// nothing is stored until save(), which the tests call before they ask a record about itself.
class RecordLookupsTest : public zovatest::StoreTest {
protected:
    static constexpr std::int64_t Learner = 601;
    static constexpr std::int64_t OtherLearner = 602;

    void SetUp() override {
        StoreTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The builder is handed to the store's constructor, so the entity sets have to be
        // registered before that.
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // Both services get a bare pointer while the fixture keeps ownership, so TearDown has to
        // detach them before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
        signIn(Learner);
    }
    void TearDown() override {
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // Work already queued on the main loop may still refer to the store, so the loop is
        // drained until a pass handles nothing, while the store still exists.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        store_.reset();
        StoreTest::TearDown();
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    void save() { ASSERT_TRUE(main()->save()); }

    // A collection (its principal ID given) with one section of (kind, ID) entries, and a
    // learner's record of it.
    std::shared_ptr<CollectionUser> collection(std::int64_t id, std::int64_t principal,
                                               const std::vector<std::pair<const char*, std::int64_t>>& entries = {},
                                               std::int64_t learner = Learner) {
        // The ID and the principal ID are separate numbers, such as 7 and 707: a record names its
        // primary collection by principal ID, while the entries and the expected results use the
        // ID.
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(id);
        meta->setPrincipalID(principal);
        meta->setTitle("Collection " + std::to_string(id));
        meta->setBadgeIDs(Value(Array{}));
        // Without entries the collection gets no section at all, so it lists nothing.
        if (!entries.empty()) {
            // An entry {"ASSET", 2001} becomes entityType ASSET with 2001 as both entityId and
            // entityPrincipalId. For collection 42, whose own principal ID is 542, the entry
            // therefore carries 42 twice, and the match has to come from the ID.
            Array listed;
            for (const auto& [kind, entity] : entries)
                listed.push_back(Dictionary{{"entityType", kind}, {"entityId", entity}, {"entityPrincipalId", entity}});
            auto section = main()->insert<zova::NUVGuidedLearningSection>();
            section->setSectionID(id * 10);
            section->setEntities(Value(std::move(listed)));
            section->setBadgeIDs(Value(Array{}));
            section->setMetaData(meta);
        }
        // No learner is set on the metadata; ownership sits on this record, which is how
        // collection 9 can belong to learner 602.
        auto record = main()->insert<CollectionUser>();
        record->setGuidedLearningID(id);
        record->setLearnerID(learner);
        record->setGuidedLearningMetaData(meta);
        return record;
    }
    std::shared_ptr<AssetUser> asset(std::int64_t id) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setPrincipalAssetID(id);
        meta->setTitle("Asset " + std::to_string(id));
        meta->setBadgeIDs(Value(Array{}));
        auto record = main()->insert<AssetUser>();
        record->setAssetID(id);
        record->setLearnerID(Learner);
        record->setMetaData(meta);
        return record;
    }
    // The learner's badge (and its definition).
    void badge(std::int64_t id, bool visible = true, bool program = false, std::int64_t learner = Learner) {
        // Being a program badge is a property of the definition, while visibility and having
        // earned it belong to the learner's record. Earned is set throughout, so it never explains
        // why a badge is left out.
        auto definition = main()->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle("Badge " + std::to_string(id));
        definition->setIsProgramBadge(program);
        auto record = main()->insert<zova::NUVAchievementBadgeUserData>();
        record->setBadgeID(id);
        record->setLearnerID(learner);
        record->setIsVisibleToUser(visible);
        record->setEarnedBadge(true);
        record->setMetaData(definition);
    }

    // An absent list stays absent and an empty one stays empty, since the badge test tells them
    // apart. A badge without an ID becomes -1, which no case expects.
    static std::optional<std::vector<std::int64_t>> badgeIDsOf(
        const std::optional<std::vector<std::shared_ptr<zova::NUVAchievementBadgeUserData>>>& badges) {
        if (!badges) return std::nullopt;
        std::vector<std::int64_t> IDs;
        for (const auto& badge : *badges) IDs.push_back(badge->badgeID().value_or(-1));
        return IDs;
    }
    static std::optional<std::int64_t> idOf(const std::shared_ptr<CollectionUser>& record) {
        return record ? record->guidedLearningID() : std::nullopt;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(RecordLookupsTest, AttributesNameTheRecordItsPartNumberAndItsKind) {
    // The principal ID 542 differs from 42, so the expected "id" shows that the collection's own
    // ID is reported, as text.
    auto withPart = collection(42, 542);
    withPart->guidedLearningMetaData()->setPartNumber("P-1");
    auto plainCollection = collection(43, 543);
    auto plainAsset = asset(2001);
    auto partAsset = asset(2002);
    partAsset->metaData()->setPartNumber("A-2002");
    // Saving has to come before the table, because its rows call analyticsAttributes() while they
    // are built.
    save();
    struct Case {
        const char* name;
        Dictionary attributes;
        Dictionary expected;
    };
    const Case cases[] = {
        {"collection", withPart->analyticsAttributes(),
         Dictionary{{"id", "42"}, {"partNumber", "P-1"}, {"assetType", "RECOMMENDATION"}}},
        {"collection without part number", plainCollection->analyticsAttributes(),
         Dictionary{{"id", "43"}, {"partNumber", ""}, {"assetType", "RECOMMENDATION"}}},
        {"asset without part number", plainAsset->analyticsAttributes(),
         Dictionary{{"id", "2001"}, {"partNumber", ""}, {"assetType", "ASSET"}}},
        {"asset", partAsset->analyticsAttributes(),
         Dictionary{{"id", "2002"}, {"partNumber", "A-2002"}, {"assetType", "ASSET"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.attributes, c.expected);
        EXPECT_EQ(c.attributes.size(), 3u);
    }
}

TEST_F(RecordLookupsTest, ThePrimaryCollectionIsTheOneThatListsTheRecordAsItsKind) {
    // Collection 7 lists asset 2001 and collection 42; 8 lists 2002 only as a collection entry and
    // 45 only as an asset entry.
    collection(7, 707, {{"ASSET", 2001}, {"RECOMMENDATION", 42}, {"ASSET", 45}});
    // Asset 2002 is entered under the other kind and 2003 as a course, so neither counts as listed
    // although both name 708 as their primary.
    collection(8, 708, {{"RECOMMENDATION", 2002}, {"COURSE", 2003}});
    // Another learner's record of a collection listing the asset is not the learner's.
    collection(9, 709, {{"ASSET", 2004}}, OtherLearner);
    auto listedAsset = asset(2001), collectionEntry = asset(2002), course = asset(2003), otherLearners = asset(2004),
         noPrimary = asset(2005);
    // Naming a primary is a claim that the collection's entries have to confirm: 707 leads to
    // collection 7, which does list 2001 as an ASSET.
    listedAsset->metaData()->setPrimaryCollectionPrincipalId(707);
    collectionEntry->metaData()->setPrimaryCollectionPrincipalId(708);
    course->metaData()->setPrimaryCollectionPrincipalId(708);
    otherLearners->metaData()->setPrimaryCollectionPrincipalId(709);
    auto listedCollection = collection(42, 542), missingPrimary = collection(43, 543),
         assetEntry = collection(45, 545), withoutPrimary = collection(46, 546);
    listedCollection->guidedLearningMetaData()->setPrimaryCollectionPrincipalId(707);
    missingPrimary->guidedLearningMetaData()->setPrimaryCollectionPrincipalId(999);
    // Collection 7 does hold an entry for 45, but as an ASSET, so the kind is what stands in the
    // way.
    assetEntry->guidedLearningMetaData()->setPrimaryCollectionPrincipalId(707);
    save();
    struct Case {
        const char* name;
        std::shared_ptr<CollectionUser> primary;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"asset listed among the resources", listedAsset->primaryCollection(), 7},
        {"asset listed only among the collections", collectionEntry->primaryCollection(), std::nullopt},
        {"course entry", course->primaryCollection(), std::nullopt},
        {"another learner's collection", otherLearners->primaryCollection(), std::nullopt},
        {"asset without a primary", noPrimary->primaryCollection(), std::nullopt},
        {"collection listed among the collections", listedCollection->primaryCollection(), 7},
        {"primary missing from the store", missingPrimary->primaryCollection(), std::nullopt},
        {"collection listed only as an asset", assetEntry->primaryCollection(), std::nullopt},
        {"collection without a primary", withoutPrimary->primaryCollection(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idOf(c.primary), c.expected);
        if (c.primary) {
            EXPECT_EQ(c.primary->learnerID(), Learner);
        }
    }
}

TEST_F(RecordLookupsTest, BadgesAreTheVisibleStoredOnesNamedAndNoneWhenNoneAreNamed) {
    // Badge 7 is the plain case; 8 is hidden, 9 is a program badge and 10 belongs to another
    // learner. Naming all four must answer 7 alone.
    badge(7);
    badge(8, false);
    badge(9, true, true);
    badge(10, true, false, OtherLearner);
    struct Case {
        const char* name;
        // The optional separates an attribute that is not set from one that holds an empty list.
        std::optional<Value> badgeIDs;
        std::optional<std::vector<std::int64_t>> expected;
    };
    // No answer and an empty answer differ: without a usable list of IDs there is no result, while
    // the usable list {11} gives an empty one because no such badge is stored. One wrong element
    // spoils the whole list, so {7, "8"} does not even answer badge 7.
    const Case cases[] = {
        {"no badge IDs", Value(Array{}), std::nullopt},
        {"none stored", std::nullopt, std::nullopt},
        {"not a list", Value("7"), std::nullopt},
        {"not all integers", Value(Array{7, "8"}), std::nullopt},
        {"named and visible", Value(Array{7, 8, 9, 10}), std::vector<std::int64_t>{7}},
        {"named but not stored", Value(Array{11}), std::vector<std::int64_t>{}},
    };
    // The six rows use 100 to 105. The collection reads next before asset(next++) raises it, so
    // both records of a row share a number, with principal IDs 600 to 605 for the collections.
    std::int64_t next = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto collectionRecord = collection(next, next + 500);
        auto assetRecord = asset(next++);
        collectionRecord->guidedLearningMetaData()->setBadgeIDs(c.badgeIDs);
        assetRecord->metaData()->setBadgeIDs(c.badgeIDs);
        save();
        EXPECT_EQ(badgeIDsOf(collectionRecord->badges()), c.expected);
        EXPECT_EQ(badgeIDsOf(assetRecord->badges()), c.expected);
    }
}

}  // namespace
}  // namespace recordlookupstest
