/*
 * Deletes a downloaded asset through the pager's trash button and its confirmation sheet, then
 * compares the title, the stored record, the package on disk, the reading positions and the
 * broadcasts. A test seeds its assets with heldAsset, opens the pager on one, taps trash and
 * answers the sheet. Results arrive later, so a signal is awaited before the checks: a broadcast,
 * a log line or the pager leaving. The fixture's observer gathers the ID from each deletion
 * broadcast in deletions_, which the tests read as a count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/learn/data/NUVReadingPositions.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagerdeletetest {
namespace {

using namespace actionstest;

constexpr std::int64_t Held = 6101;
constexpr std::int64_t Neighbour = 6102;

class PagerDeleteTest : public ActionsTest {
protected:
    // A downloaded HTML asset the learner alone holds, its package on disk, and where the learner
    // stopped reading it.
    std::shared_ptr<NUVLearnAssetUserData> heldAsset(std::int64_t id) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = "HTML";
        fixture.downloaded = true;
        // The downloaded category the store takes a released asset out of.
        fixture.categories = {-5};
        auto asset = addAsset(fixture);
        asset->metaData()->setReferenceCount(1);
        asset->metaData()->setAssetPackagePath(zova::NUVPersistentService::relativeLearnAssetPackageFolderPath(id));
        // The reference count and package path were set after addAsset, so they need a save of
        // their own.
        store().saveContext(main());
        writePackage(id);
        // Chapter index 2 is the last of the 3 chapters counted below, and positionsKept looks for
        // exactly this index.
        zova::NUVReadingPositions::storeChapterIndexForCurrentUser(id, 2);
        zova::NUVReadingPositions::storeContentOffsetForCurrentUser(id, 2, {0, 340});
        EXPECT_TRUE(platform::UserDefaults::standard().set(Pager::chapterCountKey(eventtest::Learner, id), platform::Value(3)));
        return asset;
    }
    std::size_t deletions() const { return deletions_->size(); }
    void SetUp() override {
        ActionsTest::SetUp();
        // The callback holds its own share of the list and does not touch the fixture. A broadcast
        // without an integer ID is recorded as -1, so it still raises the count but matches no
        // asset ID above zero.
        watching_ = platform::NotificationCenter::defaultCenter().observe(
            Keys::DeletionCompletedNotification, nullptr, nullptr,
            [seen = deletions_](const platform::Notification& n) { seen->push_back(n.userInfo["assetID"].integerValue().value_or(-1)); });
    }
    void TearDown() override {
        // Observation ends before the base class tears down, so nothing posted from then on is
        // recorded.
        watching_.reset();
        ActionsTest::TearDown();
    }
    // Needs both the chapter index still at 2 and a stored chapter count; the content offset is
    // not read. The index is looked up for the current user, so the learner must be signed in when
    // this is called.
    bool positionsKept(std::int64_t id) {
        return zova::NUVReadingPositions::storedChapterIndexForCurrentUser(id) == 2 &&
               platform::UserDefaults::standard().object(Pager::chapterCountKey(eventtest::Learner, id)).has_value();
    }
    std::shared_ptr<std::vector<std::int64_t>> deletions_ = std::make_shared<std::vector<std::int64_t>>();
    platform::NotificationCenter::Observation watching_;
};

// The confirmation's two answers: Cancel keeps everything; Delete leaves the page on a
// not-downloaded asset reading Download, its package and reading positions gone, and says so.
TEST_F(PagerDeleteTest, TheConfirmationCancelsOrDeletesTheDownload) {
    struct Case {
        const char* answer;
        bool deleted;
    };
    const Case cases[] = {{Keys::CancelTitleKey, false}, {Keys::DeleteTitleKey, true}};
    // Each case gets its own asset: 6101 is cancelled and stays, 6102 is deleted.
    std::int64_t id = Held;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto asset = heldAsset(id);
        auto pager = pagerOn({id}, id);
        ASSERT_TRUE(pager);
        ASSERT_EQ(titleType(), TitleType::View);
        // The list grows over both cases, so a case is judged by the difference from this count.
        const auto before = deletions();
        tapItem(pager->trashButton());
        auto sheet = lastAlert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->preferredStyle(), platform::AlertDialog::Style::ActionSheet);
        EXPECT_EQ(sheet->message(), text(Keys::DeleteConfirmationMessageKey));
        ASSERT_EQ(sheet->actions().size(), 2u);
        EXPECT_EQ(sheet->actions()[0]->style(), platform::AlertDialogAction::Style::Cancel);
        EXPECT_EQ(sheet->actions()[1]->style(), platform::AlertDialogAction::Style::Destructive);
        EXPECT_EQ(pager->alertController(), sheet);
        choose(c.answer);
        // After Cancel the condition holds at once, since no broadcast is due; after Delete it
        // waits for the count to pass the earlier one.
        ASSERT_TRUE(runUntil([&] { return !c.deleted || deletions() > before; }, 5));
        settle();
        EXPECT_FALSE(pager->alertController());
        auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(id);
        EXPECT_EQ(platform::FileManager::defaultManager().fileExists(*folder + "/index.html"), !c.deleted);
        EXPECT_EQ(asset->isDownloaded().value_or(false), !c.deleted);
        EXPECT_EQ(titleType(), c.deleted ? TitleType::Download : TitleType::View);
        EXPECT_EQ(deletions() - before, c.deleted ? 1u : 0u);
        // After Cancel the list is still empty, and back() on an empty vector is undefined.
        if (c.deleted) {
            EXPECT_EQ(deletions_->back(), id);
        }
        EXPECT_EQ(positionsKept(id), !c.deleted);
        EXPECT_EQ(navigation_->topViewController(), pager) << "a positive ID keeps the pager";
        ++id;
    }
}

// When the store cannot release the download (here: nobody is signed in any more by the time
// it is asked), the page shows what the store holds: still downloaded, View, no broadcast,
// reading positions kept, one log line.
TEST_F(PagerDeleteTest, AFailedDeletionShowsWhatTheStoreStillHolds) {
    auto asset = heldAsset(Held);
    auto pager = pagerOn({Held}, Held);
    ASSERT_TRUE(pager);
    ASSERT_EQ(pager->currentAsset(), asset);
    platform::LogCapture log;
    tapItem(pager->trashButton());
    // The session ends between the tap and the answer, so the sheet is already up when Delete is
    // chosen.
    signOut();
    choose(Keys::DeleteTitleKey);
    // No completion broadcast comes on this path, so the log line is the signal to wait for.
    ASSERT_TRUE(runUntil([&] { return log.countContaining("deletion of asset", "learn") > 0; }, 5));
    settle();
    // The learner returns before the checks because positionsKept reads the current user's
    // positions.
    signIn(eventtest::Learner);
    EXPECT_EQ(log.countContaining("deletion of asset", "learn"), 1u);
    EXPECT_EQ(asset->isDownloaded().value_or(false), true);
    EXPECT_EQ(titleType(), TitleType::View);
    EXPECT_EQ(deletions(), 0u);
    EXPECT_TRUE(positionsKept(Held));
    auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(Held);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*folder + "/index.html"));
}

// An asset of its own (negative ID): its records are force-deleted and the pager leaves.
TEST_F(PagerDeleteTest, ANegativeIDIsForceDeletedAndThePagerLeaves) {
    heldAsset(-61);
    // A second asset that must survive, to show that the forced deletion is limited to -61.
    heldAsset(Neighbour);
    auto pager = pagerOn({-61}, -61);
    ASSERT_TRUE(pager);
    tapItem(pager->trashButton());
    choose(Keys::DeleteTitleKey);
    ASSERT_TRUE(runUntil([&] { return navigation_->topViewController() != pager; }, 5));
    EXPECT_EQ(deletions(), 1u);
    auto gone = main()->first(NUVLearnAssetMetaData::assetIDKey == std::int64_t{-61});
    // Both levels count: the lookup must give a result and that result must hold no record, so a
    // lookup without a result does not pass as a deletion.
    EXPECT_TRUE(gone && !*gone) << "the asset's record is deleted";
    auto kept = main()->first(NUVLearnAssetMetaData::assetIDKey == Neighbour);
    EXPECT_TRUE(kept && *kept);
}

}  // namespace
}  // namespace pagerdeletetest
