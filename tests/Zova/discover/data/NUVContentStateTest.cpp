/*
 * Checks how saved, liked and recently viewed rows are imported, queried, swept and turned into
 * list items. Most tests follow one path: put rows on the main context, save, call the service,
 * then compare every row left with a table of expected values. Rows of a second learner are mixed
 * in to show that each operation keeps to the signed-in one. Imports go through waiting helpers,
 * while the save, like and deletion calls are checked straight after they return. The last test
 * changes saved rows by many routes and asks after each whether the saved check has noticed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverShortVideoHooks.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"
#include "tests/Zova/discover/data/DiscoverTestSupport.hpp"

namespace contentstatetest {
namespace {

using namespace discovertest;
using zova::Asset;
using zova::AssetType;
using zova::NUVLikedContent;
using zova::NUVRecentlyViewed;
using zova::NUVSavedContent;
using zova::SavedAsset;

class NUVContentStateTest : public DiscoverTest {
protected:
    // Returns only after the completion has arrived and the main loop was drained, so a test can
    // read the rows on the next line.
    void importSaved(const Array& items) {
        waitFor([&](auto done) { Discover::importSavedContents(items, done); });
    }
    void importLiked(const Array& items) {
        waitFor([&](auto done) { Discover::importLikedContents(items, done); });
    }
    void importRecent(const Array& items, const Dictionary& learningNow) {
        waitFor([&](auto done) { Discover::importRecentlyViewed(items, learningNow, done); });
    }
    // Takes the first row with this ID and exact type text; an absent type matches "". The learner
    // is not compared, so a test in which both learners hold the same item has to check that
    // itself.
    std::shared_ptr<NUVSavedContent> saved(std::int64_t assetID, const std::string& type) {
        for (const auto& row : all<NUVSavedContent>())
            if (row->assetID() == assetID && row->assetType().value_or("") == type) return row;
        return nullptr;
    }
    // The row is marked saved but has no timestamp, so a timestamp found later shows that an
    // import reached it. It stays on the main context until saveMain.
    std::shared_ptr<NUVSavedContent> savedRow(std::int64_t assetID, std::optional<std::int64_t> principalID,
                                              std::optional<std::string> type, bool offline, std::int64_t learner = Learner) {
        auto row = main()->insert<NUVSavedContent>();
        row->setAssetID(assetID);
        row->setPrincipalAssetID(principalID);
        row->setAssetType(type);
        row->setLearnerID(learner);
        row->setIsSaved(true);
        row->setOffline(offline);
        return row;
    }
    // Builds an item from its identity alone, without any stored record. AssetType::Resource
    // corresponds to rows whose type text is "ASSET".
    static Asset key(AssetType type, std::int64_t assetID, std::int64_t principalID, bool liked = false) {
        Asset value = Asset::keyForm(type, assetID, principalID, std::nullopt);
        value.isLiked = liked;
        return value;
    }
};

TEST_F(NUVContentStateTest, SavedItemsAreKeyedByAssetIDAndType) {
    // Starts as unsaved so that the import has to mark it saved again, not merely find it.
    auto unsaved = savedRow(5, 50, "ASSET", false);
    unsaved->setIsSaved(false);
    (void)savedRow(6, 60, "ASSET", true);
    (void)savedRow(5, 50, "ASSET", false, OtherLearner);
    saveMain();

    // The first item meets a stored row under a changed principal ID, the second shares only its
    // asset ID, the third omits fields the stored row has, the fourth is new and sends offline as
    // 1, and the last has text where a number is needed.
    importSaved(Array{
        Dictionary{{"assetId", 5}, {"principalAssetId", 51}, {"sourceType", "ASSET"}, {"timestamp", 1000}},
        Dictionary{{"assetId", 5}, {"principalAssetId", 50}, {"sourceType", "COURSE"}, {"timestamp", 2000}},
        Dictionary{{"assetId", 6}, {"sourceType", "ASSET"}},
        Dictionary{{"assetId", 7}, {"sourceType", "ASSET"}, {"offline", 1}},
        Dictionary{{"assetId", "8"}, {"sourceType", "ASSET"}},
    });
    // Absent fields are not treated alike: row 6 was stored with principal 60 and offline set, and
    // an item without either clears the principal but keeps the offline flag. The new course row
    // was sent no flag and so has none, which differs from false.
    struct Case {
        std::int64_t assetID;
        const char* type;
        std::optional<std::int64_t> principalID, timestamp;
        std::optional<bool> offline;
    } cases[] = {
        {5, "ASSET", 51, 1000, false},   // updated, not doubled, by its new principal ID; saved again
        {5, "COURSE", 50, 2000, std::nullopt},  // a course of the same ID is its own row
        {6, "ASSET", std::nullopt, std::nullopt, true},  // offline kept when not sent
        {7, "ASSET", std::nullopt, std::nullopt, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.assetID) + c.type);
        auto row = saved(c.assetID, c.type);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->learnerID(), Learner);
        EXPECT_EQ(row->isSaved(), true);
        EXPECT_EQ(row->principalAssetID(), c.principalID);
        EXPECT_EQ(row->timestamp(), c.timestamp);
        EXPECT_EQ(row->offline(), c.offline);
    }
    // Three rows were stored, and the import adds 5/COURSE and 7/ASSET, which makes five.
    EXPECT_EQ(all<NUVSavedContent>().size(), 5u) << "the text id is skipped; the other learner's row stays";

    // The save action: twice for one item leaves one row, offline, with the second time.
    Discover::saveAsset({SavedAsset{AssetType::ZovaPlus, 9, 90, 111}});
    // The two saves differ only in their time, 111 and then 222, so the identity of an item does
    // not include it.
    Discover::saveAsset({SavedAsset{AssetType::ZovaPlus, 9, 90, 222}});
    auto video = saved(9, "ZOVAPLUS");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->timestamp(), 222);
    EXPECT_EQ(video->offline(), true);
    EXPECT_EQ(all<NUVSavedContent>().size(), 6u);

    // An empty list changes nothing and still completes.
    importSaved(Array{});
    // Five rows after the first import and one for the video; the empty import leaves all six.
    EXPECT_EQ(all<NUVSavedContent>().size(), 6u);
}

TEST_F(NUVContentStateTest, ALongSavedListMatchesStoredRowsAsAShortOneDoes) {
    // A short list is looked up by its IDs, a long one against all of the learner's rows.
    for (int fillers : {2, 400}) {
        SCOPED_TRACE(fillers);
        // Clears what the previous round left, for both learners, so that each list length starts
        // from the same three rows.
        for (const auto& row : all<NUVSavedContent>()) main()->deleteObject(row);
        (void)savedRow(5, 50, "ASSET", true, OtherLearner);
        (void)savedRow(5, 50, "ASSET", false);
        (void)savedRow(6, 60, "COURSE", false);
        saveMain();
        // Item 5 has a stored row to update. Item 6 meets only a course of the same ID and needs a
        // new row. Item 7 is not stored at all and comes twice in the list.
        Array items{Dictionary{{"assetId", 5}, {"principalAssetId", 51}, {"sourceType", "ASSET"}, {"timestamp", 1}},
                    Dictionary{{"assetId", 6}, {"sourceType", "ASSET"}, {"timestamp", 2}},
                    Dictionary{{"assetId", 7}, {"sourceType", "ZOVAPLUS"}, {"timestamp", 3}}};
        // IDs from 1000 up cannot collide with 5, 6 and 7, so each filler adds exactly one row.
        for (int n = 0; n < fillers; ++n)
            items.push_back(Dictionary{{"assetId", 1000 + n}, {"sourceType", "ASSET"}, {"timestamp", n}});
        // The repeat stands at the far end, so with 400 fillers the two copies lie far apart in
        // the list and must still meet in one row.
        items.push_back(Dictionary{{"assetId", 7}, {"sourceType", "ZOVAPLUS"}, {"timestamp", 4}});
        importSaved(items);

        // Three stored rows, a new 6/ASSET and a single 7/ZOVAPLUS make five, so the rounds end
        // with 7 and 405 rows.
        EXPECT_EQ(all<NUVSavedContent>().size(), 5u + fillers) << "stored rows updated, the repeated item one row";
        std::shared_ptr<NUVSavedContent> updated, theirs;
        // Both learners hold asset 5, which saved() cannot tell apart; the conditional picks which
        // of the two pointers to assign.
        for (const auto& row : all<NUVSavedContent>())
            if (row->assetID() == 5) (row->learnerID() == Learner ? updated : theirs) = row;
        ASSERT_TRUE(updated && theirs);
        EXPECT_EQ(updated->principalAssetID(), 51);
        EXPECT_EQ(theirs->principalAssetID(), 50) << "another learner's row untouched";
        EXPECT_EQ(theirs->offline(), true);
        ASSERT_TRUE(saved(6, "COURSE"));
        EXPECT_FALSE(saved(6, "COURSE")->timestamp()) << "the course row is not the asset item's";
        ASSERT_TRUE(saved(7, "ZOVAPLUS"));
        EXPECT_EQ(saved(7, "ZOVAPLUS")->timestamp(), 4) << "the later copy wins";
    }
}

TEST_F(NUVContentStateTest, SavedAndLikedQueriesMatchTheFullIdentity) {
    (void)savedRow(1, 10, "ASSET", false);
    (void)savedRow(2, 20, "asset", false);
    auto unsaved = savedRow(3, 30, "ASSET", false);
    unsaved->setIsSaved(false);
    saveMain();
    // Most cases change one part of the stored identity 1/10/ASSET. The second shows that the type
    // text is compared with its case, so a row typed "asset" does not answer for a resource.
    struct Case {
        const char* name;
        Asset asset;
        bool saved;
    } cases[] = {
        {"saved", key(AssetType::Resource, 1, 10), true},
        {"type text in another case", key(AssetType::Resource, 2, 20), false},
        {"unsaved", key(AssetType::Resource, 3, 30), false},
        {"other principal", key(AssetType::Resource, 1, 11), false},
        {"other kind", key(AssetType::Collection, 1, 10), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Discover::assetWithUserState(c.asset), c.saved);
    }
    auto list = Discover::fetchSavedContents();
    ASSERT_TRUE(list);
    // Rows 1 and 2: the list goes by the saved flag, so the row typed "asset", which the single
    // check did not match, is included here.
    EXPECT_EQ(list->size(), 2u) << "the unsaved row is left out";

    // Like state: rows are made only when none of the assets has one.
    Discover::updateLikeState({key(AssetType::Resource, 1, 10, true)});
    // The pair is liked, then disliked.
    EXPECT_EQ(Discover::assetWithLikeState(key(AssetType::Resource, 1, 10)), std::make_pair(true, false));
    Asset disliked = key(AssetType::Resource, 1, 10);
    disliked.isDisliked = true;
    // Asset 1 already has a row and collection 4 has none. One existing row is enough to make this
    // an update only, so the collection's like is not stored.
    Discover::updateLikeState({disliked, key(AssetType::Collection, 4, 40, true)});
    EXPECT_EQ(Discover::assetWithLikeState(key(AssetType::Resource, 1, 10)), std::make_pair(false, true));
    // Both false because there is no row, although the item passed in was liked.
    EXPECT_EQ(Discover::assetWithLikeState(key(AssetType::Collection, 4, 40)), std::make_pair(false, false));
    EXPECT_EQ(all<NUVLikedContent>().size(), 1u);
    Discover::updateLikeState({});
    EXPECT_EQ(all<NUVLikedContent>().size(), 1u);

    signOut();
    EXPECT_FALSE(Discover::assetWithUserState(key(AssetType::Resource, 1, 10)));
    // Signed out, the list is nullopt and not an empty list.
    EXPECT_FALSE(Discover::fetchSavedContents());
}

TEST_F(NUVContentStateTest, TheSyncDeletionKeepsOnlyWhatTheServerLists) {
    (void)savedRow(1, std::nullopt, "ASSET", false);
    (void)savedRow(2, 20, "ASSET", true);
    (void)savedRow(3, 30, std::nullopt, false);
    (void)savedRow(4, 40, "ASSET", false);
    (void)savedRow(4, 40, "ASSET", false);
    (void)savedRow(5, 50, "ASSET", false, OtherLearner);
    saveMain();
    // Each key is asset ID, principal ID and type. Row 2 is listed only as a course, so the stored
    // ASSET row does not match, and being offline does not spare it.
    Discover::deleteSavedContentsNotIn({{1, 0, "ASSET"}, {3, 30, std::nullopt}, {4, 40, "ASSET"}, {2, 20, "COURSE"}});
    // A multiset, so that the two identical rows for asset 4 are counted separately.
    std::multiset<std::int64_t> left;
    for (const auto& row : all<NUVSavedContent>()) left.insert(row->assetID().value_or(-1));
    EXPECT_EQ(left, (std::multiset<std::int64_t>{1, 3, 4, 4, 5}))
        << "an absent principal counts as 0, an absent type as empty; both twins stay; the offline row of "
           "another kind goes";
    // An empty list means that nothing is listed and removes all of this learner's rows, unlike an
    // empty import, which changes nothing.
    Discover::deleteSavedContentsNotIn({});
    ASSERT_EQ(all<NUVSavedContent>().size(), 1u);
    EXPECT_EQ(all<NUVSavedContent>()[0]->learnerID(), OtherLearner);
}

TEST_F(NUVContentStateTest, TheSyncDeletionJudgesEachRowOfASharedAssetIDAndUnsavedChanges) {
    using Row = std::tuple<std::optional<std::int64_t>, std::optional<std::int64_t>, std::string, std::int64_t>;
    // Rows sharing an asset ID differ in type, principal or learner, so a deletion by asset ID
    // alone would take rows that have to stay.
    struct Case {
        std::optional<std::int64_t> assetID;
        std::int64_t principalID;
        const char* type;
        std::int64_t learner;
        bool stays;
    } cases[] = {
        {6, 60, "ASSET", Learner, false},  // only its course twin is listed
        {6, 60, "COURSE", Learner, true},
        {7, 70, "ASSET", Learner, false},
        {7, 70, "ASSET", OtherLearner, true},  // another learner's row of a gone ID
        {std::nullopt, 80, "ASSET", Learner, true},  // an absent ID is the listed 0
        {0, 80, "ASSET", Learner, true},
        {std::nullopt, 81, "ASSET", Learner, false},
    };
    // savedRow takes a plain number, so a missing ID goes in as 0 and is then set again from the
    // optional, which makes it absent.
    for (const Case& c : cases) savedRow(c.assetID.value_or(0), c.principalID, c.type, false, c.learner)->setAssetID(c.assetID);
    // Changed on the main context and not saved: judged on the values it would save.
    auto retyped = savedRow(9, 90, "ASSET", false);
    auto listedNow = savedRow(10, 100, "ASSET", false);
    auto unlistedNow = savedRow(12, 120, "ASSET", false);
    // Enough gone IDs for several statements.
    std::multiset<Row> expected;
    // Makes 1200 rows and lists every hundredth, 1000 to 2100: 12 stay and 1188 go. The kept ones
    // lie scattered among the deleted, so removing a whole range of IDs would show.
    for (std::int64_t n = 1000; n < 2200; ++n) {
        (void)savedRow(n, n, "ASSET", false);
        if (n % 100 == 0) expected.emplace(n, n, "ASSET", Learner);
    }
    // Saved before the three edits below, so that the store holds the old values while the main
    // context holds the new ones.
    saveMain();
    retyped->setAssetType("COURSE");
    listedNow->setAssetID(11);
    unlistedNow->setAssetID(13);

    // Key 9/90/ASSET fits only the old type of the first edited row, which therefore goes. Key
    // 11/100 fits the new ID of the second, which stays. Key 12/120 fits only the old ID of the
    // third, which goes. Key 0/80 covers both the absent ID and the stored 0.
    std::vector<zova::DiscoverPersistentService::ContentKey> keys{
        {6, 60, "COURSE"}, {0, 80, "ASSET"}, {9, 90, "ASSET"}, {11, 100, "ASSET"}, {12, 120, "ASSET"}};
    for (std::int64_t n = 1000; n < 2200; n += 100) keys.push_back({n, n, "ASSET"});
    Discover::deleteSavedContentsNotIn(keys);

    for (const Case& c : cases)
        if (c.stays) expected.emplace(c.assetID, c.principalID, c.type, c.learner);
    // The one edited row that survives, under its new ID 11.
    expected.emplace(11, 100, "ASSET", Learner);
    // Whole identities are compared and not just asset IDs, so keeping the wrong one of two twins
    // would be noticed.
    std::multiset<Row> left;
    for (const auto& row : all<NUVSavedContent>())
        left.emplace(row->assetID(), row->principalAssetID(), row->assetType().value_or(""), row->learnerID().value_or(0));
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(main()->hasChanges()) << "the deletion is saved";
}

TEST_F(NUVContentStateTest, UnsaveThenCleanUps) {
    (void)savedRow(1, 10, "ASSET", true);
    (void)savedRow(2, 20, "ASSET", true);
    (void)savedRow(3, 30, "ASSET", true, OtherLearner);
    saveMain();
    // Unsaving only clears the flag. The row stays until deleteUnsavedContents removes it, which
    // is why it can still be read on the next line.
    Discover::unsaveAsset({SavedAsset{AssetType::Resource, 1, 10, 0}});
    EXPECT_EQ(saved(1, "ASSET")->isSaved(), false);
    auto context = Discover::backgroundContext();
    ASSERT_TRUE(context);
    int completions = 0;
    // Both clean-ups are handed the background context and run inside its block. The count is read
    // as soon as the block ends, so each completion has to be called before then.
    context->performAndWait([&] {
        Discover::deleteUnsavedContents(Learner, context, &Discover::store(), [&] { ++completions; });
        Discover::clearOfflineSavedFlags(Learner, context, &Discover::store(), [&] { ++completions; });
    });
    EXPECT_EQ(completions, 2);
    // Row 1 was unsaved and is gone; row 2 was still saved, so it stays and loses only its offline
    // flag.
    EXPECT_FALSE(saved(1, "ASSET"));
    EXPECT_EQ(saved(2, "ASSET")->offline(), false);
    for (const auto& row : all<NUVSavedContent>())
        if (row->learnerID() == OtherLearner) {
            EXPECT_EQ(row->offline(), true) << "another learner untouched";
        }
}

TEST_F(NUVContentStateTest, LikedImport) {
    importLiked(Array{Dictionary{{"entityId", 1}, {"entityType", "ASSET"}, {"like", true}, {"timestamp", 5}, {"offline", 1}}});
    // Matches the first item by ID and type although only this one names a principal ID, so there
    // is one row and not two. Leaving out "like" clears it, while leaving out "offline" keeps the
    // stored value.
    importLiked(Array{Dictionary{{"entityId", 1}, {"entityType", "ASSET"}, {"dislike", 1}, {"entityPrincipalId", 10}}});
    auto rows = all<NUVLikedContent>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->timestamp()) << "a missing timestamp clears";
    EXPECT_FALSE(rows[0]->liked());
    EXPECT_EQ(rows[0]->disliked(), true);
    EXPECT_EQ(rows[0]->offline(), true);
    EXPECT_EQ(rows[0]->principalAssetID(), 10);
}

TEST_F(NUVContentStateTest, RecentlyViewedImportAndQuery) {
    // The array holds viewed assets. The dictionary maps a collection's principal ID, as text, to
    // the time it was last worked on, and its entries become rows of the same kind, flagged as
    // learning now.
    importRecent(Array{Dictionary{{"principalAssetID", 100}, {"assetID", 1}, {"recentlyViewedTimestamp", 10}},
                       Dictionary{{"principalAssetID", 200}, {"assetID", 2}, {"recentlyViewedTimestamp", 30}},
                       Dictionary{{"principalAssetID", 300}, {"assetID", 3}, {"recentlyViewedTimestamp", 20}},
                       Dictionary{{"principalAssetID", 400}, {"assetID", 4}, {"recentlyViewedTimestamp", 40}},
                       Dictionary{{"principalAssetID", "12"}, {"assetID", 5}}},
                 Dictionary{{"100", 15}, {"12", "soon"}, {"abc", 1}, {"700", 60}, {"800", 50}});
    auto rows = all<NUVRecentlyViewed>();
    // Four viewed rows, as the fifth item has a text ID, and five from the dictionary: 100, 12,
    // abc, 700 and 800.
    EXPECT_EQ(rows.size(), 9u) << "the text principal ID is skipped";
    int forHundred = 0;
    for (const auto& row : rows) {
        if (row->principalAssetID() == 100) ++forHundred;
        // This row comes from the dictionary, where the text ID is accepted; its time "soon" is no
        // number, so none is stored.
        if (row->principalAssetID() == 12) { EXPECT_FALSE(row->timestamp()); }
    }
    EXPECT_EQ(forHundred, 2) << "viewed and learning now";
    bool zero = false;
    for (const auto& row : rows) zero |= row->principalAssetID() == 0 && row->isLearningNowCollection() == true;
    EXPECT_TRUE(zero) << "a key that is no number is stored under 0";

    // Again, the timestamp left out: cleared, no record added.
    importRecent(Array{Dictionary{{"principalAssetID", 100}, {"assetID", 1}}}, Dictionary{});
    // The empty dictionary removes nothing either: the learning-now rows of the first import are
    // still counted.
    EXPECT_EQ(all<NUVRecentlyViewed>().size(), 9u);
    for (const auto& row : all<NUVRecentlyViewed>())
        if (row->principalAssetID() == 100 && row->isLearningNowCollection() == false) {
            EXPECT_FALSE(row->timestamp());
        }

    (void)learnAsset(1, 100);
    (void)learnAsset(2, 200);
    // Each of the following records tests one reason for leaving an item out: asset 3 is
    // suppressed, asset 4 belongs to another learner, and collection 70 is finished.
    learnAsset(3, 300)->metaData()->setSearchSuppressed(true);
    (void)learnAsset(4, 400, OtherLearner);
    collection(70, 700)->setProgress(1.0);
    (void)collection(80, 800);
    (void)collection(10, 100);
    saveMain();
    auto recent = Discover::fetchRecentlyViewed();
    ASSERT_TRUE(recent.assets);
    std::vector<std::int64_t> IDs;
    for (const auto& asset : *recent.assets) IDs.push_back(asset->assetID().value_or(-1));
    // Asset 4 has the newest time, 40, but is not this learner's, and asset 3 with 20 is
    // suppressed. That leaves 2 with 30, then 1, whose time was cleared and which so comes last.
    EXPECT_EQ(IDs, (std::vector<std::int64_t>{2, 1})) << "newest first, suppressed and other learners' left out";
    ASSERT_TRUE(recent.learningNow);
    // Of the learning-now times, 60 belongs to the finished 700, so 800 with 50 wins over 100 with
    // 15.
    EXPECT_EQ(recent.learningNow->guidedLearningID(), 80) << "the newest in progress (700 is done)";
}

TEST_F(NUVContentStateTest, AssetValues) {
    auto user = learnAsset(1, 100);
    auto course = main()->insert<zova::NUVTrainingCourse>();
    course->setCourseID(7);
    course->setPortraitImageURL("https://img/course.png");
    course->setPrimaryCollectionPrincipalID(33);
    (void)savedRow(1, 100, "ASSET", false);
    saveMain();

    // Built twice from one record to tell the identity of an item from its contents. The saved
    // flag comes from the stored saved row, not from the record passed in.
    Asset a = Asset::resource(user);
    Asset b = Asset::resource(user);
    EXPECT_EQ(a.title, "Asset 1");
    EXPECT_EQ(a.darkImageURL, a.imageURL) << "no dark URL: the light one";
    EXPECT_TRUE(a.isSaved);
    EXPECT_NE(a, b) << "each build is a new item";
    // A copy keeps the identity of its original, so changed fields do not make it unequal.
    Asset copy = a;
    copy.isSaved = false;
    copy.title = "changed";
    EXPECT_EQ(copy, a);
    std::unordered_set<Asset, zova::AssetHash> set{a, b, copy};
    // a and its copy count as one and b as another, so the hash must follow the same identity as
    // the comparison, not the title or saved flag.
    EXPECT_EQ(set.size(), 2u);

    // A course record brings no principal ID or part number here, and these become 0 and an empty
    // string. The title is the one passed in, and the dark image falls back to the portrait image.
    Asset c = Asset::course(course, "Session title");
    EXPECT_EQ(c.principalAssetID, 0);
    EXPECT_EQ(c.partNumber, "");
    EXPECT_EQ(c.darkImageURL, "https://img/course.png");
    EXPECT_EQ(c.primaryCollectionID, 33);
    EXPECT_EQ(c.title, "Session title");
    EXPECT_FALSE(c.isSaved);
    EXPECT_EQ(Asset::darkImageKind(AssetType::ZovaPlus), Asset::lightImageKind(AssetType::ZovaPlus));
    EXPECT_EQ(Asset::lightImageKind(AssetType::CollectionSection), 3);
    EXPECT_EQ(Asset::darkImageKind(AssetType::CollectionSection), 4);
}

TEST_F(NUVContentStateTest, SavedShortVideosPassTheirLikedStateToTheLikedRows) {
    using ShortVideos = zova::NUVZovaPlusPersistentService;
    // The base fixture does not install these hooks, so the test sets up the link between short
    // videos and liked rows itself and removes it at the end.
    zova::installShortVideoHooks();
    ShortVideos::useStore(store_.get());
    (void)savedRow(1, 10, "ZOVAPLUS", false);
    (void)savedRow(2, 20, "ASSET", false);
    // Both videos exist, but asset 2 is saved under the type ASSET, so only asset 1 is a saved
    // short video.
    for (std::int64_t ID : {1, 2}) {
        auto video = main()->insert<zova::NUVZovaPlusAsset>();
        video->setAssetID(ID);
        video->setPrincipalAssetID(ID * 10);
        video->setPartNumber("ZP" + std::to_string(ID));
        video->setLearnerID(Learner);
    }
    auto rating = main()->insert<zova::NUVZovaPlusUserRatings>();
    rating->setPrincipalAssetID(10);
    rating->setLiked(true);
    rating->setLearnerID(Learner);
    saveMain();

    // The rating names only principal 10. The liked row must take its asset ID and type from
    // elsewhere, which the checks below confirm.
    ShortVideos::fetchSavedAssets(zova::NUVZovaPlusUserRatings::UserRatings{rating});
    auto liked = all<NUVLikedContent>();
    ASSERT_EQ(liked.size(), 1u) << "only the ZOVAPLUS row counts";
    EXPECT_EQ(liked[0]->assetID(), 1);
    EXPECT_EQ(liked[0]->principalAssetID(), 10);
    EXPECT_EQ(liked[0]->assetType(), "ZOVAPLUS");
    EXPECT_EQ(liked[0]->liked(), true);

    // Changed on the same rating object and not saved before the second call; the new value must
    // still reach the liked row.
    rating->setLiked(false);
    ShortVideos::fetchSavedAssets(zova::NUVZovaPlusUserRatings::UserRatings{rating});
    EXPECT_EQ(all<NUVLikedContent>()[0]->liked(), false) << "the existing row is updated";

    // The hooks and the store pointer belong to the service and not to the fixture, whose
    // tear-down clears only the Discover service. Left in place they would reach later tests, and
    // the pointer would outlive the store.
    ShortVideos::savedContentsHook().reset();
    ShortVideos::likeStateHook().reset();
    ShortVideos::useStore(nullptr);
}

}  // namespace
}  // namespace contentstatetest

namespace contentstatetest {
namespace {

// A list asks the saved check once a row, so the answer may be held between calls: each way the
// saved rows change (on any context, unsaved on the main one, by a sweep and the logout that comes
// with it, another learner) must show in the next answer.
TEST_F(NUVContentStateTest, TheSavedCheckFollowsEveryWayTheSavedRowsChange) {
    (void)savedRow(1, 10, "ASSET", false);
    (void)savedRow(9, 90, "ASSET", false, OtherLearner);
    saveMain();
    // A context separate from the main one, so that its saves reach the check as changes made
    // elsewhere.
    auto other = store_->newBackgroundContext();
    ASSERT_TRUE(other);
    // Makes the change and saves it in one block on the other context, which has ended when this
    // returns.
    auto onOther = [&](auto change) {
        other->performAndWait([&] {
            change();
            ASSERT_TRUE(other->save());
        });
    };
    // Reads through the other context, so it is called inside onOther. It takes the first row with
    // this asset ID whoever owns it, and null when there is none.
    auto otherRow = [&](std::int64_t assetID) {
        auto rows = other->all<NUVSavedContent>(NUVSavedContent::assetIDKey == assetID);
        return rows && !rows->empty() ? rows->front() : nullptr;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<std::int64_t, bool>> saved;  // asset ID (principal ID x10) -> answer
    };
    // The steps run in order and build on one another: asset 2 is inserted in the second, still
    // expected through the rollback, and deleted in the sixth. Several steps also ask about an
    // asset they did not touch, so a check that forgets too much would show as well.
    const Step steps[] = {
        {"as stored", [] {}, {{1, true}, {2, false}, {9, false}}},
        {"saved on another context",
         [&] {
             onOther([&] {
                 auto row = other->insert<NUVSavedContent>();
                 row->setAssetID(2);
                 row->setPrincipalAssetID(20);
                 row->setAssetType(std::string("ASSET"));
                 row->setLearnerID(Learner);
                 row->setIsSaved(true);
             });
         },
         {{1, true}, {2, true}}},
        {"unsaved on another context", [&] { onOther([&] { otherRow(1)->setIsSaved(false); }); }, {{1, false}, {2, true}}},
        {"an unsaved insert on the main context", [&] { (void)savedRow(3, 30, "ASSET", false); }, {{3, true}, {2, true}}},
        {"the insert rolled back", [&] { main()->rollback(); }, {{3, false}, {2, true}}},
        {"deleted on another context", [&] { onOther([&] { other->deleteObject(otherRow(2)); }); }, {{2, false}}},
        {"imported", [&] { importSaved(Array{Dictionary{{"assetId", 4}, {"principalAssetId", 40}, {"sourceType", "ASSET"}, {"timestamp", 1}}}); },
         {{4, true}}},
        {"swept, then the logout",
         [&] {
             // The request has no filter, so the other learner's row 9 is swept too, and the next
             // step has to insert it again. The deletion is not followed by a save; the logout
             // notification comes right after it.
             other->performAndWait([&] { ASSERT_TRUE(other->executeBatchDelete(platform::FetchRequest(NUVSavedContent::entityName()))); });
             platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
         },
         {{4, false}, {9, false}}},
        {"another learner", [&] {
             onOther([&] {
                 auto row = other->insert<NUVSavedContent>();
                 row->setAssetID(9);
                 row->setPrincipalAssetID(90);
                 row->setAssetType(std::string("ASSET"));
                 row->setLearnerID(OtherLearner);
                 row->setIsSaved(true);
             });
             // Signing in comes after the insert. The same question about asset 9, false for the
             // first learner in the opening step, must now be true without any further change to
             // the rows.
             signIn(OtherLearner);
         },
         {{9, true}, {4, false}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Nothing drains the main loop between the change and the questions, so the answer has to
        // be right at once and not only after a later merge.
        step.change();
        for (auto [assetID, saved] : step.saved)
            EXPECT_EQ(Discover::assetWithUserState(key(AssetType::Resource, assetID, assetID * 10)), saved) << assetID;
    }
}

}  // namespace
}  // namespace contentstatetest
