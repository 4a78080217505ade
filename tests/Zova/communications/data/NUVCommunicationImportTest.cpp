/*
 * Imports communication items and checks what reaches the store, the learner's state, the package
 * folder, the notifications and the search index. One record per communication is shared by all
 * learners, while each learner has a state of their own that points to it, and the record's
 * reference count tells how many learners have the package. Most tests import once to set the
 * scene, empty the posted notifications, and import again to see what changes. Whether an item's
 * timestamp is newer than the stored one decides how much of it is taken.
 */
#include "Platform/services/LocalSearchableIndex.hpp"
#include "Platform/services/UserActivity.hpp"

#include "CommunicationsTestSupport.hpp"

namespace communicationstest {
namespace {

using platform::Array;
using platform::Dictionary;

class NUVCommunicationImportTest : public CommunicationsTest {};

TEST_F(NUVCommunicationImportTest, ANewCommunicationIsStoredWithTheLearnersState) {
    EXPECT_TRUE(import({item(11, {{"principalAssetID", 10}, {"partNumber", "COM-11"}, {"title", "Spring news"},
                                  {"description", "All about spring"}, {"searchTags", "spring,news"},
                                  {"visibleInTrainingMode", true}, {"publishedTimestamp", 500},
                                  {"expirationTimestamp", 0}, {"experiencePoints", 20}, {"assetSize", 2048},
                                  {"hasAssessments", false}, {"localeCode", "en_US"},
                                  {"assetRelation", Array{101, 102}}, {"assessmentIDs", Array{5}},
                                  {"isRead", true}, {"isFlagged", false}, {"isCompleted", false}})})
                    .empty());
    // A new record posts the metadata notification alone, although the item also says that it is
    // read.
    EXPECT_EQ(takePosted(), (std::vector<std::string>{Service::MetaDataChangedNotification}));

    auto stored = record(11);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->principalAssetID(), 10);
    EXPECT_EQ(stored->partNumber(), "COM-11");
    EXPECT_EQ(stored->desc(), "All about spring");
    EXPECT_EQ(stored->searchTags(), "spring,news");
    EXPECT_EQ(stored->visibleInTrainingMode(), true);
    EXPECT_EQ(stored->modifiedTimestamp(), 1000);
    EXPECT_EQ(stored->assetSize(), 2048);
    EXPECT_EQ(stored->assetRelation(), platform::Value(Array{101, 102}));
    EXPECT_EQ(stored->assessmentIDs(), platform::Value(Array{5}));
    // No package is on disk, so no learner counts as having it and no path is stored.
    EXPECT_EQ(stored->referenceCount(), 0);
    EXPECT_FALSE(stored->assetPackagePath());

    auto mine = state(11);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->metaData(), stored);
    EXPECT_EQ(mine->isRead(), true);
    // The item says nothing about a download or a pending change, so these marks start as false
    // rather than absent.
    EXPECT_EQ(mine->isDownloaded(), false);
    EXPECT_EQ(mine->readChanged(), false);
    EXPECT_EQ(mine->markDeleted(), false);
    EXPECT_EQ(Service::fetchAssetIDFromPrincipalAssetID(10), 11);
    EXPECT_EQ(Service::fetchAssessmentIDsForAssetID(11), platform::Value(Array{5}));
    EXPECT_EQ(MetaData::deepLink("COM-11"), "zova://communication/COM-11");
}

// Goes through the three ways a field can fare: taken although the version is unchanged, kept
// until a newer version comes, or protected by the learner's own state.
TEST_F(NUVCommunicationImportTest, AnUnchangedReimportKeepsStoredFieldsAndDeviceMarks) {
    ASSERT_TRUE(import({item(11, {{"title", "Old"}, {"description", "Kept"}, {"assetRelation", Array{101}},
                                  {"isRead", false}, {"isCompleted", true}})})
                    .empty());
    // Drops the first import's notification so that the next reading shows the second import
    // alone.
    takePosted();
    // The learner reads it on the device; the server has not heard yet.
    bool read = false;
    Service::updateCommunicationReadStatus({11}, true, [&] { read = true; }, nullptr);
    waitFor([&] { return read; });

    // The timestamp is again 1000, so this counts as the same version. Title and part number are
    // taken all the same, while the description and the related assets are not.
    ASSERT_TRUE(import({item(11, {{"title", "New"}, {"description", "Changed"}, {"partNumber", "P-2"},
                                  {"isRead", false}, {"isCompleted", false}})})
                    .empty());
    EXPECT_EQ(takePosted(), (std::vector<std::string>{Service::UnreadCountChangedNotification}));
    auto stored = record(11);
    EXPECT_EQ(stored->title(), "New");
    EXPECT_EQ(stored->partNumber(), "P-2");
    EXPECT_EQ(stored->desc(), "Kept");
    EXPECT_EQ(stored->assetRelation(), platform::Value(Array{101}));
    auto mine = state(11);
    // The item says unread, but the device's own change is still marked as unsent and wins over
    // it.
    EXPECT_EQ(mine->isRead(), true);
    EXPECT_EQ(mine->readChanged(), true);
    // A completed communication stays completed even though the item says false.
    EXPECT_EQ(mine->isCompleted(), true);

    // A newer version rewrites the fields; a list it leaves out stays.
    ASSERT_TRUE(import({item(11, {{"modifiedTimestamp", 2000}, {"description", "Changed"}})}).empty());
    EXPECT_EQ(takePosted(), (std::vector<std::string>{Service::MetaDataChangedNotification}));
    EXPECT_EQ(record(11)->desc(), "Changed");
    // The newer version carries no title, so the stored one is cleared. The related assets are
    // left out as well, yet they stay.
    EXPECT_FALSE(record(11)->title());
    EXPECT_EQ(record(11)->assetRelation(), platform::Value(Array{101}));
}

TEST_F(NUVCommunicationImportTest, APackageAlreadyOnDiskCountsOnlyWhenCurrent) {
    // Both packages have to be on disk before the import, which is when the folder is looked at.
    writePackage(21);
    writePackage(22);
    // Item 21 has the default timestamp of 1000, long before the package was written. Item 22 gets
    // ten times Now, 17487360000000, which is later than the package, so that package does not
    // count.
    ASSERT_TRUE(import({item(21), item(22, {{"modifiedTimestamp", Now * 10}})}).empty());
    EXPECT_EQ(record(21)->assetPackagePath(), Service::relativeCommunicationAssetPackageFolderPath(21));
    EXPECT_EQ(state(21)->isDownloaded(), true);
    // The import itself counts this learner as having the package, without a download.
    EXPECT_EQ(record(21)->referenceCount(), 1);
    // The package on disk is older than the communication: it must be downloaded again.
    EXPECT_FALSE(record(22)->assetPackagePath());
    EXPECT_EQ(state(22)->isDownloaded(), false);
    EXPECT_EQ(record(22)->referenceCount(), 0);
}

// Covers items that remove, items that are skipped without an error and an item that reports one,
// and shows that none of them stops the rest of the import.
TEST_F(NUVCommunicationImportTest, ExpiredDuplicateAndUnusableItems) {
    ASSERT_TRUE(import({item(31), item(32)}).empty());
    std::string package = writePackage(31);
    takePosted();

    // Expired on the next import: the record and its package go, and nothing else of the item
    // is taken.
    auto errors = import({item(31, {{"expirationTimestamp", Now}, {"title", "Late"}}), Dictionary{{"title", "no ID"}},
                          platform::Value("not a dictionary")});
    // The expiry equals the manual clock's time exactly, and that already counts as expired. The
    // item without an ID and the value that is no dictionary are skipped without an error.
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(record(31));
    EXPECT_FALSE(exists(package));
    EXPECT_EQ(takePosted(), (std::vector<std::string>{Service::MetaDataChangedNotification}));

    // Two records of one ID: that item reports and changes nothing; the next item still imports.
    main()->insert<MetaData>()->setAssetID(32);
    // Saved so that the import, which works outside the main context, finds two records for ID 32.
    store_->saveContext(main());
    errors = import({item(32, {{"modifiedTimestamp", 5000}, {"title", "Twice"}}), item(33)});
    // Item 32 carries a newer timestamp, so it is the duplicate that stops it and not its version.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9000);
    EXPECT_EQ(errors[0].localizedDescription(), "There can exactly be 0 or 1 communication meta data for an asset ID (32)");
    EXPECT_TRUE(record(33));
}

TEST_F(NUVCommunicationImportTest, WithoutALearnerNothingIsImported) {
    // The learner has to be gone before the first import of this test, because it is the making of
    // the import's context that needs one.
    signOut();
    auto errors = import({item(41)});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9000);
    EXPECT_EQ(errors[0].localizedDescription(), "LearnerId cannot be nil.");
    EXPECT_EQ(countOf("NUVCommunicationAssetMetaData"), 0u);

    // The context, once made, stays; an import after sign-out takes no item.
    signIn(Learner);
    ASSERT_TRUE(import({item(41)}).empty());
    signOut();
    // No error this time, since the context exists by now, yet the item is still not stored. An
    // empty error list therefore does not prove that something was imported.
    ASSERT_TRUE(import({item(42)}).empty());
    EXPECT_FALSE(record(42));
}

// Two learners share one record. The sweep deletes the record but not their states, and the count
// has to be right again once it is made anew, because it decides when the package may be deleted.
TEST_F(NUVCommunicationImportTest, TheSignInSweepDeletesRecordsAndTheImportRelinksTheirStates) {
    Service::installSweepHook();
    // With the package already on disk, each learner's import counts as a download, which gives
    // the count of 2 below.
    writePackage(51);
    ASSERT_TRUE(import({item(51)}).empty());
    signIn(OtherLearner);
    ASSERT_TRUE(import({item(51)}).empty());
    EXPECT_EQ(record(51)->referenceCount(), 2);

    std::atomic<bool> swept = false;
    // The sweep reports through a callback, so the test waits for it and then settles before
    // counting.
    store_->checkForCorruptedDataCompletionHander([&] { swept = true; });
    waitFor([&] { return swept.load(); });
    settle();
    EXPECT_EQ(countOf("NUVCommunicationAssetMetaData"), 0u);
    EXPECT_EQ(countOf("NUVCommunicationAssetUserData"), 2u);

    // Another communication first: it takes a key of its own, so the other learner's state,
    // still pointing at the deleted row, does not find itself attached to it.
    signIn(Learner);
    ASSERT_TRUE(import({item(52)}).empty());
    EXPECT_NE(state(51, OtherLearner)->metaData(), record(52));
    // Made again by this learner's import: both learners' downloads count, and the other
    // learner's state is linked when it next changes.
    ASSERT_TRUE(import({item(51)}).empty());
    EXPECT_EQ(state(51)->metaData(), record(51));
    // The count comes back as 2 although learner 8 has not imported again: that learner's
    // surviving state still says downloaded.
    EXPECT_EQ(record(51)->referenceCount(), 2);

    // Deleting works for whoever is signed in, so the learner is switched first.
    auto deleteFor = [&](std::int64_t learner) {
        signIn(learner);
        bool done = false;
        Service::deleteCommunicationItems({Dictionary{{"assetID", 51}}}, [&] { done = true; });
        waitFor([&] { return done; });
        settle();
    };
    // Takes the count from 2 to 1, so the record and the package stay for the other learner.
    deleteFor(OtherLearner);
    ASSERT_TRUE(record(51));
    EXPECT_EQ(record(51)->referenceCount(), 1);
    EXPECT_TRUE(exists(*Service::communicationAssetPackageFolderPath(51) + "/index.html"));
    // The last learner brings the count to 0, and then the record, the page on disk and both
    // learners' states go.
    deleteFor(Learner);
    EXPECT_FALSE(record(51));
    EXPECT_FALSE(state(51));
    EXPECT_FALSE(state(51, OtherLearner));
    // (Asking for the folder's path makes the folder again: its page is what tells.)
    EXPECT_FALSE(exists(*Service::communicationAssetPackageFolderPath(51) + "/index.html"));
    // The sweep hook belongs to the process and would otherwise run in later tests.
    zova::NUVPersistentStore::communicationMetaDataSweepHook().reset();
}

TEST_F(NUVCommunicationImportTest, EachImportReplacesTheCommunicationsInTheSearchIndex) {
    auto index = std::make_shared<platform::LocalSearchableIndex>();
    // Has to be in place before the import, which writes to whichever index is the default at that
    // time.
    platform::SearchableIndex::setDefaultSearchableIndex(index);
    // Another domain's entry is none of the import's business.
    std::atomic<bool> other = false;
    index->indexSearchableItems({platform::SearchableItem{"zova://asset/9", "elsewhere", {}}},
                                [&](const std::optional<platform::Error>&) { other = true; });
    // The foreign entry has to be in the index before the import starts, or its presence at the
    // end would not show that the import left it alone.
    waitFor([&] { return other.load(); });

    ASSERT_TRUE(import({item(1, {{"partNumber", "P-1"}, {"title", "One"}, {"description", "First"},
                                 {"searchTags", "sales,,news"}, {"publishedTimestamp", 1700000000000}}),
                        item(2, {{"partNumber", "P-2"}})})
                    .empty());
    // The index works through its requests on its own, so the end of the import does not mean that
    // the entries are there yet.
    waitFor([&] { return index->pendingRequests() == 0; });
    auto first = index->itemWithIdentifier("zova://communication/P-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->domainIdentifier, MetaData::SearchDomainIdentifier);
    EXPECT_EQ(first->attributeSet.title, "One");
    EXPECT_EQ(first->attributeSet.contentDescription, "First");
    // The tags are split at the commas and empty pieces are kept: "sales,,news" gives three
    // keywords, the middle one empty.
    EXPECT_EQ(first->attributeSet.keywords, (std::vector<std::string>{"sales", "", "news"}));
    EXPECT_EQ(first->attributeSet.contentCreationDate, platform::Date::fromMilliseconds(1700000000000));
    EXPECT_TRUE(index->itemWithIdentifier("zova://communication/P-2"));

    // Communication 1 is missing from this import, so its entry leaves the index. Its record stays
    // in the store and is used below.
    ASSERT_TRUE(import({item(2, {{"partNumber", "P-2"}})}).empty());
    waitFor([&] { return index->pendingRequests() == 0; });
    EXPECT_FALSE(index->itemWithIdentifier("zova://communication/P-1"));
    EXPECT_TRUE(index->itemWithIdentifier("zova://communication/P-2"));
    EXPECT_TRUE(index->itemWithIdentifier("zova://asset/9"));
    // Replaces the index this test filled, so later tests start with an empty one.
    platform::SearchableIndex::setDefaultSearchableIndex(std::make_shared<platform::LocalSearchableIndex>());

    // With null in place of an existing activity, a new one is returned, filled from the record.
    auto activity = MetaData::updateUserActivity(*record(1), nullptr);
    EXPECT_EQ(activity->activityType(), MetaData::UserActivityType);
    EXPECT_EQ(activity->title, "One");
    // The activity holds its keywords as a set, so their order is lost, but the empty one is still
    // there.
    EXPECT_EQ(activity->keywords, (std::set<std::string>{"sales", "", "news"}));
    EXPECT_FALSE(activity->eligibleForHandoff);
    EXPECT_EQ(activity->userInfo["id"], platform::Value("zova://communication/P-1"));
}

}  // namespace
}  // namespace communicationstest
