// The clean-up of inactive learners as the app wires it: the real deletions of every feature that
// keeps data per learner, run against one store that holds two learners.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"

namespace shelltest {
namespace {

using zova::NUVInactiveLearners;

// A fixed instant for the manual clock, so the ages below do not depend on the day the test runs.
constexpr std::int64_t Now = 1'790'000'000'000;
constexpr std::int64_t Day = NUVInactiveLearners::DayMilliseconds;
constexpr std::int64_t Idle = 1001;    // last signed in 31 days ago
constexpr std::int64_t Active = 2002;  // signed in now

// How many records of each per-learner kind a learner holds.
struct Held {
    std::size_t communications, assets, collections, badges, history;
    bool operator==(const Held&) const = default;
};

// GoogleTest finds this by its name and the argument's namespace, and uses it for failed
// comparisons and for PrintToString, so a failure names the kind of record left over.
void PrintTo(const Held& held, std::ostream* out) {
    *out << "{communications " << held.communications << ", assets " << held.assets << ", collections "
         << held.collections << ", badges " << held.badges << ", history " << held.history << "}";
}

class InactiveLearnerCleanUpTest : public ::testing::Test {
protected:
    // The clock, the sign-in times and the threshold are set before a test calls the clean-up,
    // which works from them. The three services receive the same store, so one context shows what
    // every deletion did.
    void SetUp() override {
        zova::AppWiring::install();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::UserDefaults::standard().reload();
        clearSignInTimes();
        // The threshold lies between the two learners: 31 days idle is over 30, and 0 days is
        // under it.
        writeThreshold(30);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        // The active learner is the one signed in, so the idle learner's data has to be found by
        // its ID and not through the session.
        details->learnerID = Active;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        store_ = std::make_unique<zova::NUVPersistentStore>(zova::NUVPersistentStore::sharedModelBuilder());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
    }
    // The run loop turns for a tenth of a second first, because work the clean-up queued may still
    // need the store. The condition never holds, so the full time is spent.
    void TearDown() override {
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        // The services were given a plain pointer that does not own the store, so they have to let
        // go of it before the store is destroyed on the line after them.
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        zova::NUVAchievementPersistentService::setStore(nullptr);
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        clearSignInTimes();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVConfiguration::configurationFilePath());
        // Cleared after the file is removed, so that the 30-day threshold does not carry over into
        // another test.
        zova::NUVConfiguration::sharedConfiguration().clear();
        platform::Clock::shared().useSystemTime();
    }
    // Sign-in times are one default per learner, the prefix followed by the learner's number.
    // Removing them by prefix also catches learners that this test did not write.
    static void clearSignInTimes() {
        auto& defaults = platform::UserDefaults::standard();
        for (const auto& key : defaults.dictionaryRepresentation().keys())
            if (key.starts_with(NUVInactiveLearners::LastLoggedInKeyPrefix)) (void)defaults.remove(key);
    }
    // The assertion returns from this helper only, so a failed write marks the test as failed but
    // SetUp carries on.
    static void writeThreshold(std::int64_t days) {
        ASSERT_TRUE(platform::PropertyList::writeFile(
            zova::NUVConfiguration::configurationFilePath(),
            platform::Value(platform::Dictionary{{NUVInactiveLearners::CleanupDurationKey, days}}),
            platform::PropertyList::Format::XML));
        // Clearing comes after the write, so values held from before cannot stand in for the new
        // file.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // A communication, a learning asset and a collection of the learner's own (IDs from the
    // learner's number), each with its shared record; a badge and an award of history.
    void seed(std::int64_t learner) {
        // The offsets keep the two learners' records apart: 1001 gets communication 1002, asset
        // 1003, collection 1004 and badge 1005, while 2002 gets 2003 to 2006. Deleting by the
        // wrong ID would therefore show up in the other learner's counts.
        auto communication = main()->insert<zova::NUVCommunicationAssetMetaData>();
        communication->setAssetID(learner + 1);
        auto state = main()->insert<zova::NUVCommunicationAssetUserData>();
        state->setAssetID(learner + 1);
        state->setLearnerID(learner);
        state->setIsDownloaded(true);
        // The per-learner record points to the shared one. The clean-up looks for the learner's
        // number, which only the per-learner record carries, so the shared record can be reached
        // only through this link or the common ID.
        state->setMetaData(communication);

        auto asset = main()->insert<zova::NUVLearnAssetMetaData>();
        asset->setAssetID(learner + 2);
        auto assetState = main()->insert<zova::NUVLearnAssetUserData>();
        assetState->setAssetID(learner + 2);
        assetState->setLearnerID(learner);
        assetState->setMetaData(asset);

        auto collection = main()->insert<zova::NUVGuidedLearningMetaData>();
        collection->setGuidedLearningID(learner + 3);
        auto collectionState = main()->insert<zova::NUVGuidedLearningUserData>();
        collectionState->setGuidedLearningID(learner + 3);
        collectionState->setLearnerID(learner);
        collectionState->setGuidedLearningMetaData(collection);

        auto badge = main()->insert<zova::NUVAchievementBadgeUserData>();
        badge->setBadgeID(learner + 4);
        badge->setLearnerID(learner);
        auto award = main()->insert<zova::NUVAchievementHistoryUserData>();
        // The key contains the learner's number so that the two history records differ in key as
        // well as in owner.
        award->setKey("award-" + std::to_string(learner));
        award->setLearnerID(learner);
    }
    // A failed count shows as a number no store holds here.
    template <class T, class Where>
    std::size_t count(const Where& where) {
        // The fallback of 99 matches neither the 0 nor the 1 expected in these tests, so a failing
        // fetch cannot pass for an empty result.
        return main()->count(platform::Fetch<T>(where)).value_or(99);
    }
    Held held(std::int64_t learner) {
        using namespace zova;
        // The values are matched to the fields of Held by position, so the order here must follow
        // the order of declaration there.
        return {count<NUVCommunicationAssetUserData>(NUVCommunicationAssetUserData::learnerIDKey == learner),
                count<NUVLearnAssetUserData>(NUVLearnAssetUserData::learnerIDKey == learner),
                count<NUVGuidedLearningUserData>(NUVGuidedLearningUserData::learnerIDKey == learner),
                count<NUVAchievementBadgeUserData>(NUVAchievementBadgeUserData::learnerIDKey == learner),
                count<NUVAchievementHistoryUserData>(NUVAchievementHistoryUserData::learnerIDKey == learner)};
    }

    // Declared before the store, so it is built first and destroyed last, and the files under the
    // store outlast it.
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(InactiveLearnerCleanUpTest, TheIdleLearnersDataGoesAndTheOtherLearnersStays) {
    seed(Idle);
    seed(Active);
    // Saved before the clean-up, so the deletions meet stored records and not just pending
    // inserts.
    ASSERT_TRUE(main()->save());
    const Held all{1, 1, 1, 1, 1};
    // Both learners are checked to hold one of each kind beforehand; otherwise the zero counts at
    // the end could come from a seed that never worked.
    ASSERT_EQ(held(Idle), all);
    ASSERT_EQ(held(Active), all);
    auto& defaults = platform::UserDefaults::standard();
    // The idle learner's time is one day past the 30-day threshold. Times are in milliseconds, the
    // unit of Now and Day.
    ASSERT_TRUE(defaults.set(NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(Idle), Now - 31 * Day));
    ASSERT_TRUE(defaults.set(NUVInactiveLearners::LastLoggedInKeyPrefix + std::to_string(Active), Now));

    NUVInactiveLearners::cleanupInactiveUsers();
    // The deletions queue their work on the main context and do not say when all of it is done.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return held(Idle) == Held{}; }, 10))
        << ::testing::PrintToString(held(Idle));
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    // Counted again after a further 0.2 seconds of run loop, in which late work can still arrive.
    // The checks on the active learner need that wait too: a deletion that goes too far might
    // otherwise run only after they had passed.
    EXPECT_EQ(held(Idle), Held{});
    using zova::NUVCommunicationAssetMetaData, zova::NUVLearnAssetMetaData, zova::NUVGuidedLearningMetaData;
    EXPECT_EQ(count<NUVGuidedLearningMetaData>(NUVGuidedLearningMetaData::guidedLearningIDKey == Idle + 3), 0u)
        << "a collection no one else holds goes with its learner";
    EXPECT_EQ(held(Active), all);
    // The shared records are counted separately because Held covers per-learner records only; a
    // deletion that took the metadata along would leave those counts at 1.
    EXPECT_EQ(count<NUVCommunicationAssetMetaData>(NUVCommunicationAssetMetaData::assetIDKey == Active + 1), 1u);
    EXPECT_EQ(count<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == Active + 2), 1u);
    EXPECT_EQ(count<NUVGuidedLearningMetaData>(NUVGuidedLearningMetaData::guidedLearningIDKey == Active + 3), 1u);
}

}  // namespace
}  // namespace shelltest
