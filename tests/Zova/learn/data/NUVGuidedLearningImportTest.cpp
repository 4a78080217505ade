// The collection import: records, sections and the learner's records made in place (so one
// import's links are there when it completes), updates, expiry, the collections category, the
// one-record rules and the entity lists read from the linked sections.

#include <gtest/gtest.h>

#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using learntest::LearnStoreTest;
using learntest::messageOf;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;
using Meta = NUVGuidedLearningMetaData;

// Entities made here are optional; mandatorySection builds its own entries because it needs the
// flag to vary.
platform::Value entity(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", false}});
}
// One completed entity is enough for a section by default. The progress tests override
// requiredForCompletion where the divisor matters.
platform::Dictionary section(std::int64_t id, platform::Array entities, std::int64_t position = 1) {
    return platform::Dictionary{{"sectionId", id},
                                {"title", "Section " + std::to_string(id)},
                                {"displayPosition", position},
                                {"requiredForCompletion", 1},
                                {"entities", platform::Value(std::move(entities))}};
}
// The defaults feed several checks. The padded tags show trimming, the space in the image URL
// shows percent-encoding, and the fixed modifiedDate makes a second import count as the same date.
// The principal ID is id + 5000, so collection 1 has 5001, which the parent collections test
// reuses on purpose.
platform::Dictionary collection(std::int64_t id, std::int64_t modified = 1000) {
    return platform::Dictionary{{"recommendationID", id},
                                {"principalID", id + 5000},
                                {"title", "Collection " + std::to_string(id)},
                                {"partNumber", "C-" + std::to_string(id)},
                                {"modifiedDate", modified},
                                {"searchTags", "  one, two \n"},
                                {"imageURL", "http://img/a b.png"},
                                {"completed", false}};
}

class GuidedLearningImportTest : public LearnStoreTest {
protected:
    struct Outcome {
        bool changed = false;
        std::vector<platform::Error> errors;
        int calls = 0;
    };
    // The callback writes into a local through a reference and must have run exactly once by the
    // time createGuidedAssets returns. Tests can therefore read the store straight after this call
    // without running the main queue.
    Outcome importCollections(const platform::Array& items) {
        Outcome outcome;
        Meta::createGuidedAssets(items, main(), [&](bool changed, const std::vector<platform::Error>& errors) {
            outcome.changed = changed;
            outcome.errors = errors;
            ++outcome.calls;
        });
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }
    // Returns all matches, not just the first, so that a test can tell one record from duplicates.
    std::vector<std::shared_ptr<Meta>> collections(std::int64_t id) {
        return *main()->fetch<Meta>(platform::Fetch<Meta>(Meta::guidedLearningIDKey == id));
    }
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> learnerRecords(std::int64_t id) {
        using U = NUVGuidedLearningUserData;
        return *main()->fetch<U>(platform::Fetch<U>(U::guidedLearningIDKey == id));
    }
    // Sorted so that expectations do not depend on the order of the linked objects. A section
    // without an ID appears as 0.
    static std::vector<std::int64_t> sectionIDs(const std::shared_ptr<Meta>& record) {
        std::vector<std::int64_t> ids;
        for (const auto& s : record->guidedLearningSections().objects()) ids.push_back(s->sectionID().value_or(0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(GuidedLearningImportTest, ANewCollectionHasItsSectionsLearnerRecordAndCategoryWhenTheImportCompletes) {
    auto item = collection(1);
    item.set("landscapeImageURL", "http://img/land.png");
    // The sections hold one entity of each type, spread over two sections, so the entity lists
    // further down must be gathered across both. The plain string at the end is no section: it
    // must be passed over without an error and without losing the other two.
    item.set("sections", platform::Value(platform::Array{
                             platform::Value(section(11, {entity("ASSET", 7), entity("RECOMMENDATION", 2)})),
                             platform::Value(section(12, {entity("COURSE", 8)}, 2)), platform::Value("not a section")}));
    auto outcome = importCollections({platform::Value(item)});
    EXPECT_TRUE(outcome.changed);
    EXPECT_TRUE(outcome.errors.empty());

    auto found = collections(1);
    ASSERT_EQ(found.size(), 1u);
    auto record = found.front();
    EXPECT_EQ(sectionIDs(record), (std::vector<std::int64_t>{11, 12}));
    // Only the surrounding whitespace goes: "  one, two \n" becomes "one, two", with the inner
    // space kept.
    EXPECT_EQ(record->searchTags(), std::optional<std::string>("one, two"));
    EXPECT_EQ(record->landscapeImageURL(), std::optional<std::string>("http://img/land.png"));
    // The portrait URL is filled from the imageURL key, with its space encoded as %20.
    EXPECT_EQ(record->portraitImageURL(), std::optional<std::string>("http://img/a%20b.png"));
    // The item has no badgeIDs key, and the record still gets an empty array, not a null.
    ASSERT_TRUE(record->badgeIDs() && record->badgeIDs()->array());
    EXPECT_TRUE(record->badgeIDs()->array()->empty());
    ASSERT_EQ(record->guidedLearningUserData().count(), 1u);
    auto learner = record->guidedLearningUserData().objects().front();
    EXPECT_EQ(learner->learnerID(), LearnerA);
    EXPECT_EQ(learner->isCompleted(), false);
    auto category = categoryWithID(Meta::CollectionsCategoryID);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->categorySortOrder(), 3);
    EXPECT_EQ(record->category(), category);

    // ASSET entities are listed as resources, RECOMMENDATION entities as collections and COURSE
    // entities as courses.
    EXPECT_EQ(record->resourceEntityIDs(), (platform::Array{platform::Value(7)}));
    EXPECT_EQ(record->collectionEntityIDs(), (platform::Array{platform::Value(2)}));
    EXPECT_EQ(record->courseEntityIDs(), (platform::Array{platform::Value(8)}));
}

TEST_F(GuidedLearningImportTest, ReimportsUpdateInPlaceAndKeepOrReplaceTheSectionLinks) {
    auto item = collection(1);
    item.set("sections", platform::Value(platform::Array{platform::Value(section(11, {entity("ASSET", 7)}))}));
    importCollections({platform::Value(item)});

    struct Case {
        const char* name;
        std::optional<platform::Array> sections;  // none: the key is left out
        std::int64_t modified;
        bool completed;
        bool changed;
        std::vector<std::int64_t> linked;
    };
    // The cases run in order on one stored collection, so each starts from the links the previous
    // one left. The outcome reports a change only for the step from 1000 to 2000; with an equal
    // date the title, the completion and the links are still written, but changed stays false.
    const Case cases[] = {
        {"same date, no sections key", std::nullopt, 1000, true, false, {11}},
        {"newer date, other section", platform::Array{platform::Value(section(13, {}))}, 2000, false, true, {13}},
        {"empty sections list", platform::Array{}, 2000, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto next = collection(1, c.modified);
        next.set("completed", c.completed);
        next.set("title", std::string("Renamed ") + c.name);
        // A missing key and an empty list mean different things: without the key the link to
        // section 11 stays, while an empty list removes the links.
        if (c.sections) next.set("sections", platform::Value(*c.sections));
        auto outcome = importCollections({platform::Value(next)});
        EXPECT_EQ(outcome.changed, c.changed);
        auto found = collections(1);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->title(), std::optional<std::string>(std::string("Renamed ") + c.name));
        EXPECT_EQ(sectionIDs(found.front()), c.linked);
        auto learners = learnerRecords(1);
        ASSERT_EQ(learners.size(), 1u);
        EXPECT_EQ(learners.front()->isCompleted(), c.completed);
    }
    // Unlinked sections stay in the store.
    EXPECT_EQ(count(NUVGuidedLearningSection::entityName()), 2u);
}

TEST_F(GuidedLearningImportTest, AnExpiredCollectionIsDeletedWithoutTheLaterSteps) {
    importCollections({platform::Value(collection(1))});
    // The learner is switched before the expired item arrives, because learner A already has a
    // record and could not show whether the learner step ran.
    signIn(LearnerB);
    auto expired = collection(1);
    // Just before the tests' fixed time, so the collection has already expired when it is
    // imported.
    expired.set("expirationDate", learntest::Now - 1);
    // Deleting counts as a change. Learner A's record is not deleted along with the collection, as
    // the fetch below still finds it.
    auto outcome = importCollections({platform::Value(expired)});
    EXPECT_TRUE(outcome.changed);
    EXPECT_TRUE(collections(1).empty());
    // Learner B got no record: the learner step did not run.
    auto learners = learnerRecords(1);
    ASSERT_EQ(learners.size(), 1u);
    EXPECT_EQ(learners.front()->learnerID(), LearnerA);
}

TEST_F(GuidedLearningImportTest, TwoLearnersShareTheCollectionAndEachHasARecord) {
    importCollections({platform::Value(collection(1))});
    signIn(LearnerB);
    // The second import must find the collection by its ID and reuse it, adding only a learner
    // record for B that links to the same object.
    importCollections({platform::Value(collection(1))});
    ASSERT_EQ(collections(1).size(), 1u);
    EXPECT_EQ(collections(1).front()->guidedLearningUserData().count(), 2u);
}

TEST_F(GuidedLearningImportTest, OneRecordRulesAndNoLearnerReportWithoutChangingRecords) {
    // Two collections with ID 4 and two sections with ID 21 break the rule of at most one record
    // per ID before the import starts.
    for (int i = 0; i < 2; ++i) main()->insert<Meta>()->setGuidedLearningID(4);
    for (int i = 0; i < 2; ++i) {
        auto s = main()->insert<NUVGuidedLearningSection>();
        s->setSectionID(21);
    }
    auto item = collection(1);
    item.set("sections", platform::Value(platform::Array{platform::Value(section(21, {}))}));
    // An error does not stop the list: both items are tried and the errors come in item order.
    // Collection 4 is left untouched, as there is no telling which of its two records is meant.
    // Collection 1 is still created, only without the link to the ambiguous section 21.
    auto outcome = importCollections({platform::Value(collection(4)), platform::Value(item)});
    ASSERT_EQ(outcome.errors.size(), 2u);
    EXPECT_EQ(messageOf(outcome.errors[0]), "There can exactly be 0 or 1 guided meta data for an guidedLearningID (4)");
    EXPECT_EQ(messageOf(outcome.errors[1]), "There can exactly be 0 or 1 section id for (21)");
    for (const auto& record : collections(4)) EXPECT_FALSE(record->title());
    ASSERT_EQ(collections(1).size(), 1u);
    EXPECT_TRUE(sectionIDs(collections(1).front()).empty());

    signOut();
    // With no learner signed in the import ends quietly: no error, no change and no collection 9.
    auto none = importCollections({platform::Value(collection(9))});
    EXPECT_FALSE(none.changed);
    EXPECT_TRUE(none.errors.empty());
    EXPECT_TRUE(collections(9).empty());
}

TEST_F(GuidedLearningImportTest, OneListFindsWhatItInsertedEarlierAndKeepsLearnersApart) {
    // Learner B's completed record of collection 1 is in the store before learner A's list.
    auto ofB = main()->insert<NUVGuidedLearningUserData>();
    // This record has no link to a collection, only the matching ID. Learner A's import carries
    // completed as false, so B's true value shows whether the learner records are kept apart.
    ofB->setGuidedLearningID(1);
    ofB->setLearnerID(LearnerB);
    ofB->setIsCompleted(true);
    ASSERT_TRUE(main()->save());

    // Collection 1 twice, section 12 in two collections, two sections without an ID.
    const platform::Value unnamed(platform::Dictionary{{"title", "No ID"}, {"entities", platform::Value(platform::Array{})}});
    auto first = collection(1);
    first.set("sections", platform::Value(platform::Array{platform::Value(section(11, {})), platform::Value(section(12, {}))}));
    auto second = collection(2);
    second.set("sections", platform::Value(platform::Array{platform::Value(section(12, {})), unnamed, unnamed}));
    auto again = collection(1);
    again.set("title", "Again");
    again.set("sections", platform::Value(platform::Array{platform::Value(section(11, {}))}));
    // Objects inserted for one item must be found again by later items of the same list, or
    // collection 1 and section 12 would be stored twice. The third item updates the first, so
    // collection 1 ends with the title "Again" and section 11 alone.
    auto outcome = importCollections({platform::Value(first), platform::Value(second), platform::Value(again)});
    EXPECT_TRUE(outcome.errors.empty());

    ASSERT_EQ(collections(1).size(), 1u);
    ASSERT_EQ(collections(2).size(), 1u);
    EXPECT_EQ(collections(1).front()->title(), std::optional<std::string>("Again"));
    EXPECT_EQ(sectionIDs(collections(1).front()), (std::vector<std::int64_t>{11}));
    // Both sections without an ID end up as one record, read as 0 here. With sections 11 and 12
    // that makes the three stored sections counted below.
    EXPECT_EQ(sectionIDs(collections(2).front()), (std::vector<std::int64_t>{0, 12}));
    EXPECT_EQ(count(NUVGuidedLearningSection::entityName()), 3u);
    EXPECT_TRUE(categoryWithID(Meta::CollectionsCategoryID));
    auto ofOne = learnerRecords(1);
    ASSERT_EQ(ofOne.size(), 2u);
    // The flag must be true for B's record and false for A's.
    for (const auto& record : ofOne) EXPECT_EQ(record->isCompleted(), record->learnerID() == LearnerB) << *record->learnerID();
    EXPECT_EQ(learnerRecords(2).size(), 1u);
}

TEST_F(GuidedLearningImportTest, TheQueuedFormsAnswerOnTheContextQueue) {
    bool sectionDone = false;
    NUVGuidedLearningSection::createOrUpdateGuidedLearniningSection(
        section(31, {}), main(), [&](const NUVGuidedLearningSection::Section& made, const std::vector<platform::Error>& errors) {
            EXPECT_TRUE(made);
            EXPECT_TRUE(errors.empty());
            sectionDone = true;
        });
    std::optional<bool> created;
    NUVGuidedLearningUserData::updateGuidedAssetUserData(
        collection(5), main(), [&](const NUVGuidedLearningUserData::Record&, bool isNew) { created = isNew; }, nullptr);
    // Still false after both calls have returned, which shows that the answers come later from the
    // context's queue and not within the call.
    EXPECT_FALSE(sectionDone);
    // The callbacks write to locals by reference, so the test must run the main queue until both
    // have answered before it goes on.
    EXPECT_TRUE(runMainUntil([&] { return sectionDone && created.has_value(); }));
    EXPECT_TRUE(*created);

    signOut();
    std::optional<std::string> failure;
    // The success callback is null here, as without a learner only the failure callback is
    // expected to be called.
    NUVGuidedLearningUserData::updateGuidedAssetUserData(collection(5), main(), nullptr,
                                                         [&](const platform::Error& error) { failure = messageOf(error); });
    EXPECT_TRUE(runMainUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "LearnerId cannot be nil.");
}

TEST_F(GuidedLearningImportTest, ParentCollectionsListTheLearnersOtherCollectionsThatNameIt) {
    // Section IDs are ten times the collection ID, so no two of these collections share a section.
    // Each section names collection 1, which makes its collection a possible parent.
    auto holding = [](std::int64_t id, std::int64_t modified, const char* title, const char* type, std::int64_t principal) {
        auto item = collection(id, modified);
        item.set("title", title);
        item.set("recommendationType", type);
        item.set("principalID", principal);
        item.set("sections", platform::Value(platform::Array{platform::Value(section(id * 10, {entity("RECOMMENDATION", 1)}))}));
        return platform::Value(item);
    };
    importCollections({platform::Value(collection(1)), holding(2, 100, "B", "COLLECTION", 602),
                       holding(3, 300, "C", "COLLECTION", 603), holding(4, 100, "A", "WRAPPER", 604),
                       holding(5, 900, "Path", "LEARNING", 605), holding(6, 900, "Same principal", "COLLECTION", 5001)});
    std::vector<std::int64_t> order;
    for (const auto& parent : collections(1).front()->parentCollections())
        order.push_back(parent->guidedLearningID().value_or(0));
    // Newest first, then by title: 3 has date 300, while 4 ("A") and 2 ("B") tie at 100.
    // Collection 5 is left out for its LEARNING type although it is the newest, and 6 because it
    // has the same principal ID, 5001, as collection 1.
    EXPECT_EQ(order, (std::vector<std::int64_t>{3, 4, 2}));
}

TEST_F(GuidedLearningImportTest, AssociatedBadgeIDsKeepTheCollectionsFirstAndDuplicates) {
    auto item = collection(1);
    item.set("badgeIDs", platform::Value(platform::Array{platform::Value(1), platform::Value(2)}));
    auto withBadges = section(11, {});
    withBadges.set("badgeIDs", platform::Value(platform::Array{platform::Value(2)}));
    item.set("sections", platform::Value(platform::Array{platform::Value(withBadges)}));
    importCollections({platform::Value(item)});
    auto record = collections(1).front();
    // The collection's own badges 1 and 2 come first and the section's 2 is appended without
    // removing the repeat.
    EXPECT_EQ(record->associatedBadgeIDs(), (platform::Array{platform::Value(1), platform::Value(2), platform::Value(2)}));
    std::string link = record->deepLinkURL();
    const std::string tail = "/home/collection/C-1";
    // The subtraction below is unsigned, so a link shorter than the tail would wrap around and
    // make substr throw. Only the end is compared; it carries the collection's part number.
    ASSERT_GE(link.size(), tail.size());
    EXPECT_EQ(link.substr(link.size() - tail.size()), tail);
}

}  // namespace

namespace {

// The passes the import runs: progress over the linked sections and visibility over the stored
// section lists, nested collections followed and cycles cut on the current path.
class GuidedLearningPassesTest : public GuidedLearningImportTest {
protected:
    // Makes an asset held by learner A: a learner's record linked to the asset's metadata. Nothing
    // is saved here; the objects go into the same main context that importCollections uses.
    void holdAsset(std::int64_t assetID, bool completed, bool visibleInTraining = false) {
        auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
        asset->setAssetID(assetID);
        asset->setVisibleInTrainingMode(visibleInTraining);
        auto record = main()->insert<learntest::NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        record->setLearnerID(LearnerA);
        record->setIsCompleted(completed);
        record->setMetaData(asset);
    }
    std::shared_ptr<NUVGuidedLearningUserData> learnerRecord(std::int64_t id) {
        auto found = learnerRecords(id);
        // An ASSERT cannot be used in a function that returns a value. The count is checked with
        // EXPECT and null is returned when nothing was found, so callers assert on the pointer
        // before using it.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
};

// Lists assets 100 to 103, of which the first mandatoryOf4 are mandatory. With 2, assets 100 and
// 101 are mandatory while 102 and 103 are optional.
platform::Dictionary mandatorySection(std::int64_t id, int mandatoryOf4) {
    platform::Array entities;
    for (int i = 0; i < 4; ++i) {
        platform::Dictionary e{{"entityType", "ASSET"}, {"entityId", 100 + i}, {"isMandatory", i < mandatoryOf4 ? 1 : 0}};
        entities.push_back(platform::Value(e));
    }
    auto s = section(id, entities);
    s.set("mandatoryCompletion", true);
    return s;
}

TEST_F(GuidedLearningPassesTest, ProgressCountsCompletedRecordsOverRequiredEntities) {
    struct Case {
        const char* name;
        platform::Dictionary section;
        std::vector<std::int64_t> completedAssets;
        double progress;
    };
    auto required2of3 = section(11, {entity("ASSET", 100), entity("ASSET", 101), entity("COURSE", 102)});
    required2of3.set("requiredForCompletion", 2);
    auto nothingRequired = section(12, {entity("ASSET", 100)});
    nothingRequired.set("requiredForCompletion", 0);
    // Progress is completed over required and is not capped: three done of two required gives 1.5,
    // the course being counted through the record held under its ID 102. A zero divisor gives 0.0.
    // With mandatory completion the mandatory entities alone count, above and below the line: of
    // 100 and 101 only 100 is done, giving 0.5, and the finished optional 103 adds nothing.
    const Case cases[] = {
        {"all three of two required", required2of3, {100, 101, 102}, 1.5},
        {"one of two required", required2of3, {100}, 0.5},
        {"nothing required", nothingRequired, {100}, 0.0},
        {"two of four mandatory, an optional one done", mandatorySection(13, 2), {100, 103}, 0.5},
        {"mandatory completion without mandatory entities", mandatorySection(14, 0), {100}, 0.0},
    };
    // Every case imports under a new collection ID, so the progress it reads cannot come from an
    // earlier case.
    std::int64_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assets 100 to 103 are held in every case. The first case inserts them and later ones
        // only reset the completed flag, which keeps one record per asset and clears what the
        // previous case had marked.
        for (std::int64_t asset = 100; asset < 104; ++asset) {
            bool completed = std::find(c.completedAssets.begin(), c.completedAssets.end(), asset) != c.completedAssets.end();
            auto found = *main()->fetch<learntest::NUVLearnAssetUserData>(platform::Fetch<learntest::NUVLearnAssetUserData>(
                learntest::NUVLearnAssetUserData::assetIDKey == asset));
            if (found.empty()) holdAsset(asset, completed);
            else found.front()->setIsCompleted(completed);
        }
        auto item = collection(id);
        item.set("sections", platform::Value(platform::Array{platform::Value(c.section)}));
        importCollections({platform::Value(item)});
        auto record = learnerRecord(id);
        ASSERT_TRUE(record);
        // The fallback of -1 keeps an unset progress from passing as the 0.0 some cases expect.
        EXPECT_DOUBLE_EQ(record->progress().value_or(-1), c.progress);
        ++id;
    }
}

TEST_F(GuidedLearningPassesTest, PassesReadOnlyTheLearnersRecordsAndCountAnIDListedTwiceOnce) {
    holdAsset(100, true);
    // Asset 200 is held and completed by learner B only, and so is collection 3.
    auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
    asset->setAssetID(200);
    auto ofB = main()->insert<learntest::NUVLearnAssetUserData>();
    ofB->setAssetID(200);
    ofB->setLearnerID(LearnerB);
    ofB->setIsCompleted(true);
    ofB->setMetaData(asset);
    // Completion is written for whoever is signed in, so collection 3 has to be imported as
    // learner B before switching back to A.
    signIn(LearnerB);
    auto third = collection(3);
    third.set("completed", true);
    importCollections({platform::Value(third)});
    signIn(LearnerA);

    auto done = collection(2);
    done.set("completed", true);
    // Four entries would count as completed if repeats were counted, giving 1.0 instead of 0.5.
    // Asset 200 and collection 3 are completed by B alone; counting them would also raise the
    // result.
    auto listing = section(11, {entity("ASSET", 100), entity("ASSET", 100), entity("ASSET", 200), entity("RECOMMENDATION", 2),
                                entity("RECOMMENDATION", 2), entity("RECOMMENDATION", 3)});
    listing.set("requiredForCompletion", 4);
    auto item = collection(1);
    item.set("sections", platform::Value(platform::Array{platform::Value(listing)}));
    auto heldByB = collection(4);
    heldByB.set("sections", platform::Value(platform::Array{platform::Value(section(41, {entity("ASSET", 200)}))}));
    importCollections({platform::Value(done), platform::Value(item), platform::Value(heldByB)});

    // Asset 100 and collection 2 once each, of four required.
    auto record = learnerRecord(1);
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->progress().value_or(-1), 0.5);
    // Collection 1 is visible through asset 100, which learner A holds. Collection 4 lists asset
    // 200 alone, held only by B, so it stays hidden from A.
    EXPECT_EQ(record->isVisible(), true);
    ASSERT_TRUE(learnerRecord(4));
    EXPECT_EQ(learnerRecord(4)->isVisible(), false);
}

TEST_F(GuidedLearningPassesTest, VisibilityFollowsNestedCollectionsAndCutsCycles) {
    holdAsset(100, false, /*visibleInTraining=*/false);
    // Collection 1 names 2, and 3 names 4, before the named one has been imported. The expected
    // results therefore hold only if visibility takes in collections that come later in the list.
    auto withSections = [](std::int64_t id, platform::Array entities) {
        auto item = collection(id);
        item.set("sections", platform::Value(platform::Array{platform::Value(section(id * 10, std::move(entities)))}));
        return platform::Value(item);
    };
    // 1 -> 2 -> asset 100 (held); 3 <-> 4 a cycle with nothing held; 5 -> 3 and 6 -> 2 twice.
    importCollections({withSections(1, {entity("RECOMMENDATION", 2)}), withSections(2, {entity("ASSET", 100)}),
                       withSections(3, {entity("RECOMMENDATION", 4)}), withSections(4, {entity("RECOMMENDATION", 3)}),
                       withSections(5, {entity("RECOMMENDATION", 3), entity("ASSET", 999)}),
                       withSections(6, {entity("RECOMMENDATION", 3), entity("RECOMMENDATION", 2)}),
                       platform::Value(collection(7))});
    // Collection 5 leads into the cycle of 3 and 4 and to asset 999, which is not held, so it
    // finds nothing. Collection 6 starts with the same dead end but goes on to 2 and so reaches
    // asset 100. Collection 7 has no sections and stays hidden.
    const std::pair<std::int64_t, bool> expected[] = {{1, true}, {2, true}, {3, false}, {4, false},
                                                      {5, false}, {6, true}, {7, false}};
    for (auto [id, visible] : expected) {
        SCOPED_TRACE(id);
        auto record = learnerRecord(id);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->isVisible(), visible);
    }
    // Training mode: the held asset is not visible there, so nothing is.
    auto all = *main()->fetch<Meta>(platform::Fetch<Meta>());
    // Runs the pass directly, without another import, on the records already stored. Asset 100 was
    // held with its training flag off, so even collections 1, 2 and 6 must come out false.
    Meta::checkAndUpdateVisibilityStatusInTrainingMode(true, main());
    // The table is reused here for its IDs alone; the cast keeps the unneeded value from raising a
    // compiler warning.
    for (auto [id, visible] : expected) {
        (void)visible;
        EXPECT_EQ(learnerRecord(id)->visibleInTrainingMode(), false) << id;
    }
    EXPECT_EQ(all.size(), 7u);
}

}  // namespace
