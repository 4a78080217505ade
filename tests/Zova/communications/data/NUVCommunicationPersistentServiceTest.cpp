/*
 * Tests the persistent service on the store, with no requests involved: the read, flag and
 * deletion marks, the stored unread count, the count of learners who hold a package, and the
 * removal of records and folders. Each test starts with items 1 to 3 imported for the signed-in
 * learner, 1 and 3 unread and 2 read. Where a call reports back later, a helper or a local flag
 * waits for it; where it takes no completion, the test settles the store before it looks.
 */
#include "CommunicationsTestSupport.hpp"

namespace communicationstest {
namespace {

using platform::Array;
using platform::Dictionary;

class NUVCommunicationPersistentServiceTest : public CommunicationsTest {
protected:
    void SetUp() override {
        CommunicationsTest::SetUp();
        ASSERT_TRUE(import({item(1, {{"isRead", false}}), item(2, {{"isRead", true}}), item(3, {{"isRead", false}})}).empty());
    }

    // Gives nullopt when no configuration is stored, which keeps "never written" apart from a
    // stored 0.
    std::optional<std::int64_t> storedUnreadCount() {
        auto configuration = Service::communicationConfiguration();
        if (!configuration) return std::nullopt;
        return (*configuration)[Service::UnreadCountKey].integerValue();
    }
    // Takes any of the service's offline lists, as they share one signature, and turns it into a
    // plain result. Sorting keeps the order in which the states come out of the comparison; no
    // list at all counts as an empty one.
    std::vector<std::int64_t> listed(void (*list)(Service::StatesCompletion)) {
        std::optional<Service::States> states;
        bool done = false;
        list([&](const std::optional<Service::States>& found) {
            states = found;
            done = true;
        });
        waitFor([&] { return done; });
        std::vector<std::int64_t> IDs;
        if (states)
            for (const auto& state : *states) IDs.push_back(state->assetID().value_or(0));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    // Starts at -1, which no count can be, so the wait also ends on a count of 0.
    std::int64_t offlineReads(bool read) {
        std::int64_t count = -1;
        Service::offlineReadCountForStatus(read, [&](std::int64_t counted) { count = counted; });
        waitFor([&] { return count >= 0; });
        return count;
    }
    void markRead(std::vector<std::int64_t> IDs, bool read) {
        bool done = false;
        Service::updateCommunicationReadStatus(IDs, read, [&] { done = true; }, nullptr);
        waitFor([&] { return done; });
    }
};

TEST_F(NUVCommunicationPersistentServiceTest, MarksToggleTheirChangeAndFeedTheOfflineLists) {
    markRead({1, 3}, true);
    EXPECT_EQ(listed(Service::communicationMarkedReadOfflineSuccess), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(offlineReads(true), 2);
    // Read, then unread again before an upload: nothing is left to send for 3.
    markRead({3}, false);
    EXPECT_EQ(state(3)->readChanged(), false);
    EXPECT_EQ(listed(Service::communicationMarkedReadOfflineSuccess), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(offlineReads(true), 1);
    // Item 3 is back at its imported value and must not count as an offline unread either.
    EXPECT_EQ(offlineReads(false), 0);

    bool flagged = false;
    Service::updateCommunicationFlagStatus({2}, true, [&] { flagged = true; }, nullptr);
    waitFor([&] { return flagged; });
    EXPECT_EQ(listed(Service::communicationFlaggedOfflineSuccess), (std::vector<std::int64_t>{2}));
    // Sets the flag without a change mark, unlike the update above, so item 3 has nothing to send.
    Service::flagCommunicationItems({3});
    settle();
    EXPECT_EQ(state(3)->isFlagged(), true);
    EXPECT_EQ(state(3)->flagChanged(), false);

    // Confirmed by the back end: the marks clear, the values stay.
    Service::resetReadStatusForCommunicationIDs({Dictionary{{"assetID", 1}}});
    Service::resetFlagStatusForCommunicationIDs({Dictionary{{"assetID", 2}}});
    settle();
    EXPECT_TRUE(listed(Service::communicationMarkedReadOfflineSuccess).empty());
    EXPECT_TRUE(listed(Service::communicationFlaggedOfflineSuccess).empty());
    EXPECT_EQ(state(1)->isRead(), true);
    EXPECT_EQ(state(2)->isFlagged(), true);

    // A deleted item leaves the read and flag lists for the deletion list.
    markRead({1}, false);
    bool marked = false;
    Service::markCommunicationItemsForDeletion({Dictionary{{"assetID", 1}}}, [&] { marked = true; });
    waitFor([&] { return marked; });
    EXPECT_TRUE(listed(Service::communicationMarkedReadOfflineSuccess).empty());
    EXPECT_EQ(listed(Service::communicationItemsMarkedForDeletionSuccess), (std::vector<std::int64_t>{1}));
}

TEST_F(NUVCommunicationPersistentServiceTest, DeletingUnreadItemsLowersTheStoredUnreadCount) {
    struct Case {
        std::int64_t stored;
        std::int64_t ID;
        std::int64_t expected;
    };
    // 1 and 3 are unread, 2 is read.
    const Case cases[] = {{5, 1, 4}, {0, 3, 0}, {5, 2, 5}};
    for (const Case& c : cases) {
        Service::updateTotalUnreadCount(c.stored);
        bool done = false;
        Service::markCommunicationItemsForDeletion({Dictionary{{"assetID", c.ID}}}, [&] { done = true; });
        waitFor([&] { return done; });
        EXPECT_EQ(storedUnreadCount(), c.expected) << c.ID;
        // Deletion also makes the item read, and the state stays in the store with its mark.
        EXPECT_EQ(state(c.ID)->isRead(), true);
        EXPECT_EQ(state(c.ID)->markDeleted(), true);
    }
    // Item 1 went from unread to read, which is a change still to send; item 2 was read before, so
    // the deletion changed nothing there.
    EXPECT_EQ(state(1)->readChanged(), true);
    EXPECT_EQ(state(2)->readChanged(), false);

    // In an admin mode the file is not written.
    setStaging(true, "en_US");
    Service::updateTotalUnreadCount(9);
    setStaging(false, std::nullopt);
    // Still the 5 from the last case: the 9 was dropped. The mode is switched off before the count
    // is read.
    EXPECT_EQ(storedUnreadCount(), 5);
}

TEST_F(NUVCommunicationPersistentServiceTest, WithoutALearnerMarksFailOrDoNothing) {
    signOut();
    std::optional<platform::Error> failed;
    Service::updateCommunicationReadStatus({1}, true, nullptr, [&](const platform::Error& error) { failed = error; });
    // There is no wait before this: without a learner the failure comes inside the call itself.
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->localizedDescription(), "LearnerId cannot be nil.");
    std::optional<platform::Error> lookup;
    bool lookupFailed = false;
    Service::fetchCommunicationByID(1, nullptr, [&](const std::optional<platform::Error>& error) {
        lookup = error;
        lookupFailed = true;
    });
    EXPECT_TRUE(lookupFailed);
    // Having no learner is an error with a code, whereas an ID that is not found gives the same
    // callback no error.
    EXPECT_EQ(lookup->code, 9000);
    bool completed = false;
    Service::markCommunicationItemsForDeletion({Dictionary{{"assetID", 1}}}, [&] { completed = true; });
    EXPECT_TRUE(completed);  // at once
    // The count must still be answered, with 0; the helper ends its wait only on an answer.
    EXPECT_EQ(offlineReads(true), 0);
    EXPECT_FALSE(listed(Service::communicationItemsMarkedForDeletionSuccess).size());
    Service::updateTotalUnreadCount(3);
    settle();
    // Signed in again only to look: the calls made while signed out must have left item 1 unmarked
    // and stored no count of 3.
    signIn(Learner);
    EXPECT_EQ(state(1)->markDeleted(), false);
    EXPECT_FALSE(storedUnreadCount());
}

TEST_F(NUVCommunicationPersistentServiceTest, CompletionIsKeptOutOfTrainingMode) {
    auto& session = zova::NUVAppSession::sharedSession();
    session.setTrainingMode(true);
    Service::markAssetCompleted(1);
    settle();
    // Allows for a missing value as well as false, since a new item need not have one.
    EXPECT_NE(state(1)->isCompleted(), true);
    session.setTrainingMode(false);
    Service::markAssetCompleted(1);
    settle();
    EXPECT_EQ(state(1)->isCompleted(), true);

    std::shared_ptr<UserData> found;
    Service::fetchCommunicationByID(1, [&](const Service::State& state) { found = state; }, nullptr);
    waitFor([&] { return found != nullptr; });
    EXPECT_EQ(found->assetID(), 1);
    bool missing = false;
    Service::fetchCommunicationByID(99, nullptr, [&](const std::optional<platform::Error>& error) {
        missing = !error;  // the fetch worked, it found nothing
    });
    waitFor([&] { return missing; });
}

TEST_F(NUVCommunicationPersistentServiceTest, PackageCountsFollowTheLearnersWhoHoldThePackage) {
    signIn(OtherLearner);
    // Both learners now have a state for asset 1, while the reference count they change is kept on
    // one record.
    ASSERT_TRUE(import({item(1)}).empty());
    writePackage(1);
    std::vector<std::int64_t> counts;
    auto change = [&](std::int64_t learner, bool increase) {
        bool done = false;
        // A success adds the count it was given; a failure only ends the wait, so it would leave
        // the list below one entry short.
        Service::changeReferenceCountForCommunicationAsset(
            1, learner, increase,
            [&](std::int64_t count) {
                counts.push_back(count);
                done = true;
            },
            [&](const platform::Error&) { done = true; });
        waitFor([&] { return done; });
    };
    change(Learner, true);
    change(Learner, true);  // already downloaded: counts once
    change(OtherLearner, true);
    change(OtherLearner, false);
    change(OtherLearner, false);  // its mark is gone: lowers nothing
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 1, 2, 1, 1}));
    EXPECT_EQ(record(1)->referenceCount(), 1);
    // The path is kept relative to a base, not as a full path.
    EXPECT_EQ(record(1)->assetPackagePath(), Service::relativeCommunicationAssetPackageFolderPath(1));

    std::optional<platform::Error> failed;
    bool done = false;
    // Asset 2 was imported for Learner alone, so OtherLearner has no state to put the mark on and
    // the change is refused.
    Service::changeReferenceCountForCommunicationAsset(2, OtherLearner, true, nullptr, [&](const platform::Error& error) {
        failed = error;
        done = true;
    });
    waitFor([&] { return done; });
    EXPECT_EQ(failed->localizedDescription(), "There can exactly be 1 communication for an asset ID (2)");
    // OtherLearner is signed in and has given its mark back, yet 1 counts as downloaded: the
    // answer does not depend on the signed-in learner's own mark.
    EXPECT_TRUE(Service::communicationAssetAlreadyDownloaded(1));
    EXPECT_FALSE(Service::communicationAssetAlreadyDownloaded(2));
}

TEST_F(NUVCommunicationPersistentServiceTest, StaleAndPerLearnerDeletion) {
    signIn(OtherLearner);
    ASSERT_TRUE(import({item(1), item(2)}).empty());
    bool done = false;
    // Makes the other learner a holder of 1's package, which is what keeps the record of 1 alive
    // further down.
    Service::updateDownlaodStatusAssset(1, [&] { done = true; }, nullptr);
    waitFor([&] { return done; });
    signIn(Learner);
    done = false;
    // The list names what to keep. Only the signed-in learner's states are cleaned, so 1 and 3 go
    // for Learner while both states of the other one stay.
    Service::deleteStaleCommunications({2}, [&] { done = true; });
    waitFor([&] { return done; });
    settle();
    EXPECT_FALSE(state(1));
    EXPECT_TRUE(state(2));
    EXPECT_FALSE(state(3));
    EXPECT_TRUE(state(1, OtherLearner));
    EXPECT_TRUE(state(2, OtherLearner));
    // Nobody has 3's package: the record goes with the state. The other learner has 1's.
    EXPECT_FALSE(record(3));
    ASSERT_TRUE(record(1));
    EXPECT_EQ(record(1)->referenceCount(), 1);

    // Per learner: the completion comes before the queued deletions run.
    done = false;
    // Starts as true, so the check below also fails if the completion never ran.
    bool goneAtCompletion = true;
    Service::deleteAllCommunicationsForLearners({OtherLearner}, [&] {
        goneAtCompletion = state(1, OtherLearner) == nullptr;
        done = true;
    });
    waitFor([&] { return done; });
    EXPECT_FALSE(goneAtCompletion);
    settle();
    EXPECT_FALSE(state(1, OtherLearner));
    EXPECT_FALSE(state(2, OtherLearner));
    EXPECT_TRUE(state(2));
    // The last holder of 1 is gone, and the record goes with it.
    EXPECT_FALSE(record(1));
}

TEST_F(NUVCommunicationPersistentServiceTest, FolderRemovals) {
    std::string package = writePackage(1);
    std::string folder = *Service::communicationAssetFolderPath(1);
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/thumbnail.png", platform::Text::data("png")));
    // Starts as an error, so that the empty result can only come from the callback, which is
    // expected before the call returns.
    std::optional<platform::Error> result{platform::Error{}};
    // Without a path the package folder is removed; the thumbnail next to it in the asset's folder
    // stays.
    Service::deleteAssetAtPath(1, std::nullopt, [&](const std::optional<platform::Error>& error) { result = error; });
    EXPECT_FALSE(result);
    EXPECT_FALSE(exists(package + "/index.html"));
    EXPECT_TRUE(exists(folder + "/thumbnail.png"));
    // Nothing there any more: the removal reports it.
    Service::deleteAssetAtPath(1, std::string("/Media/en_US/CommunicationAssets/1/Gone"),
                               [&](const std::optional<platform::Error>& error) { result = error; });
    EXPECT_TRUE(result);
    // A path that climbs out is refused before anything is removed.
    ASSERT_TRUE(platform::writeFileAtomically(documents() + "/../keep.txt", platform::Text::data("mine")));
    // Each path ends outside the documents folder. The last goes two folders down and three up,
    // which names the file written just above, so a removal that followed it would show.
    for (const char* climbing : {"/..", "/Media/../..", "/Media/en_US/../../../keep.txt"}) {
        // Cleared for each path, or the error of the one before would pass for this one's.
        result.reset();
        Service::deleteAssetAtPath(1, std::string(climbing), [&](const std::optional<platform::Error>& error) { result = error; });
        ASSERT_TRUE(result) << climbing;
        EXPECT_EQ(result->code, 9000);
    }
    EXPECT_TRUE(exists(documents() + "/../keep.txt"));
    EXPECT_TRUE(exists(folder + "/thumbnail.png"));

    bool done = false;
    Service::deleteAllCommunicationsSuccess([&] { done = true; });
    waitFor([&] { return done; });
    EXPECT_EQ(countOf("NUVCommunicationAssetMetaData"), 0u);
    EXPECT_FALSE(exists(folder + "/thumbnail.png"));

    // Purging only the expired ones keeps the others.
    ASSERT_TRUE(import({item(5, {{"expirationTimestamp", Now + 1000}}), item(6)}).empty());
    // Moves the clock past the expiry of 5, set at Now + 1000; item 6 is given none here and has
    // to stay.
    platform::Clock::shared().advance(2);
    done = false;
    Service::purgeCommunicationAssetsOnlyExpired(true, [&] { done = true; });
    waitFor([&] { return done; });
    EXPECT_FALSE(record(5));
    EXPECT_TRUE(record(6));
}

}  // namespace
}  // namespace communicationstest
