/*
 * Follows the time a learner spends on an asset from pauses, through a running total in user
 * defaults, to the metrics event that reports it. Pausing adds to the total, and capturing or
 * terminating turns it into an event and, in most cases, removes the key. The tests seed and read
 * the stored total directly, and the installed hook collects events in recorded_. Session,
 * defaults and hook are shared by the process, so SetUp and TearDown both reset them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace contentusagetest {
namespace {

using zova::NUVAppSession;
using zova::NUVCommonContentUsage;

constexpr std::int64_t Asset = 42;
constexpr std::int64_t Principal = 40;
constexpr std::int64_t Learner = 1001;
// Built from Asset and Learner above, so it must change along with them; Principal has no part in
// the key.
constexpr const char* TotalKey = "42-1001-timeSpentOnContent";

// Holds its own copy of the attributes, because the hook is handed only a reference to them.
struct Recorded {
    std::int64_t type;
    platform::Dictionary attributes;
};

// Learner 1001 signed in, a fresh user-defaults file, and the events the hook is handed.
class NUVCommonContentUsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Members are built before SetUp runs, so container_ already exists when the shared
        // defaults are loaded again.
        platform::UserDefaults::standard().reload();
        signIn(Learner);
        NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
        // The callback captures this fixture, so it must be taken out before the fixture is
        // destroyed; TearDown does that first.
        NUVCommonContentUsage::metricsEventHook().install(
            [this](std::int64_t type, const platform::Dictionary& attributes) { recorded_.push_back({type, attributes}); });
    }
    void TearDown() override {
        NUVCommonContentUsage::metricsEventHook().reset();
        NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
        platform::UserDefaults::standard().reload();
    }

    // No ID means signed out: the session then holds no learner details at all, rather than
    // details without an ID.
    static void signIn(std::optional<std::int64_t> learnerID) {
        if (!learnerID) return NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = learnerID;
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Writes the key without going through the code under test, so a test can start from any
    // total. No value removes the key, which is a different state from a stored 0.
    static void store(std::optional<std::int64_t> total) {
        if (total)
            ASSERT_TRUE(platform::UserDefaults::standard().set(TotalKey, *total));
        else
            ASSERT_TRUE(platform::UserDefaults::standard().remove(TotalKey));
    }
    // Gives nothing for a missing key and also for a value that does not read as an integer.
    static std::optional<std::int64_t> stored() {
        auto value = platform::UserDefaults::standard().object(TotalKey);
        return value ? value->integerValue() : std::nullopt;
    }
    static bool flag() { return NUVAppSession::sharedSession().enteredBackgroundViewingContent(); }

    platform::TemporaryContainer container_;
    std::vector<Recorded> recorded_;
};

TEST_F(NUVCommonContentUsageTest, TheTotalIsKeptPerAssetAndLearner) {
    EXPECT_EQ(NUVCommonContentUsage::timeSpentKeyForAssetID(Asset), TotalKey);
    NUVCommonContentUsage::saveTotalTimeOnAssetID(Asset, 90'000);
    EXPECT_EQ(stored(), 90'000);

    // Another learner on the same device reads a total of their own.
    signIn(7);
    EXPECT_EQ(NUVCommonContentUsage::timeSpentKeyForAssetID(Asset), "42-7-timeSpentOnContent");
    // The 90,000 ms saved for learner 1001 must not show here, although the asset is the same.
    EXPECT_EQ(NUVCommonContentUsage::totalSpentTimeOnContentForAsset(Asset), 0);

    // Signed out there is no key: nothing is read or stored.
    signIn(std::nullopt);
    EXPECT_EQ(NUVCommonContentUsage::timeSpentKeyForAssetID(Asset), std::nullopt);
    NUVCommonContentUsage::saveTotalTimeOnAssetID(Asset, 5);
    // With a learner signed in this would add 8,000 ms and set the background flag. Without a key
    // it does neither.
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(9'000, 1'000, Asset, Principal);
    EXPECT_EQ(NUVCommonContentUsage::totalSpentTimeOnContentForAsset(Asset), 0);
    EXPECT_FALSE(flag());
    // stored() reads learner 1001's key by its fixed name, so it can show that the old total
    // survived the sign-out.
    EXPECT_EQ(stored(), 90'000);
}

TEST_F(NUVCommonContentUsageTest, AShortStoredTotalReadsAsOneSecond) {
    struct Case {
        std::optional<std::int64_t> stored;
        std::int64_t total;
    };
    // Totals from 1 to 999 ms read as 1000, while 0 and a missing key stay 0. From 1000 upwards
    // the value comes back as stored, so 61,500 is not rounded to whole seconds.
    for (Case c : {Case{std::nullopt, 0}, Case{0, 0}, Case{1, 1000}, Case{250, 1000}, Case{999, 1000},
                   Case{1000, 1000}, Case{61'500, 61'500}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        store(c.stored);
        EXPECT_EQ(NUVCommonContentUsage::totalSpentTimeOnContentForAsset(Asset), c.total);
    }
}

// Pauses add milliseconds to the total and mark the content as left in the background; a start
// time of 0 (the player never started) adds nothing.
TEST_F(NUVCommonContentUsageTest, PausesAddTheirMillisecondsToTheTotal) {
    // Taken literally, finish minus start would be 5,000 ms here. The zero start must prevent
    // that, leaving no key behind and the flag unset.
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(5'000, 0, Asset, Principal);
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_FALSE(flag());

    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(1'700'000'004'000, 1'700'000'000'000, Asset, Principal);
    // The first pause stored 4,000 ms and this one adds 1,500, giving 5,500. The 5 seconds between
    // the two viewings are not counted.
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(1'700'000'010'500, 1'700'000'009'000, Asset, Principal);
    EXPECT_EQ(stored(), 5'500);
    EXPECT_TRUE(flag());
    // Pausing only stores time; the event is left to a later capture or termination.
    EXPECT_TRUE(recorded_.empty());
}

// The recorded time is the stored total when there is one (milliseconds as stored: a pause's
// total and the video player's both), else finish - start.
TEST_F(NUVCommonContentUsageTest, TheTimeSpentIsRecordedInMilliseconds) {
    constexpr std::int64_t Start = 1'700'000'000'000;
    struct Case {
        const char* name;
        std::optional<std::int64_t> stored;
        std::int64_t start;
        std::int64_t finish;
        std::optional<std::int64_t> timeSpent;  // nothing: no event
        std::optional<std::int64_t> keyAfter;
        bool flagAfter;
    };
    // The one-second minimum applies to whichever time is chosen: a stored 400 ms blocks the event
    // even though the viewing lasted 60 seconds, and its key stays. Exactly 1,000 ms is enough.
    // The last two rows differ in the flag: a missing start time leaves it set, while a finish
    // before the start clears it.
    const std::vector<Case> cases{
        {"viewed 2.5 s", std::nullopt, Start, Start + 2'500, 2'500, std::nullopt, false},
        {"viewed exactly 1 s", std::nullopt, Start, Start + 1'000, 1'000, std::nullopt, false},
        {"viewed 400 ms: nothing, the key stays", std::nullopt, Start, Start + 400, std::nullopt, std::nullopt, true},
        {"stored 400 ms: nothing, the key stays", 400, Start, Start + 60'000, std::nullopt, 400, true},
        {"stored total wins over the viewing", 5'000, Start, Start + 60'000, 5'000, std::nullopt, false},
        {"no start time: nothing, the key goes", 5'000, 0, Start, std::nullopt, std::nullopt, true},
        {"finish before start: nothing, the key goes", std::nullopt, Start, Start - 10, std::nullopt, std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run in one fixture object, so events from the row before have to be cleared.
        recorded_.clear();
        store(c.stored);
        // Set before each capture so that the flag being cleared can be told from its never having
        // been set.
        NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(true);

        NUVCommonContentUsage::captureSpentTimeOnContentEvent(c.finish, c.start, Asset, Principal);

        EXPECT_EQ(stored(), c.keyAfter);
        EXPECT_EQ(flag(), c.flagAfter);
        if (!c.timeSpent) {
            EXPECT_TRUE(recorded_.empty());
            continue;
        }
        // Stops here if the count is wrong, since the lines below index the first element.
        ASSERT_EQ(recorded_.size(), 1u);
        EXPECT_EQ(recorded_[0].type, 19);
        // Both times are reported: for a stored total of 5,000 and a 60-second viewing, timeSpent
        // and savedTime are both 5,000. With nothing stored, savedTime is 0 and timeSpent is
        // finish minus start.
        EXPECT_EQ(recorded_[0].attributes,
                  (platform::Dictionary{{"assetID", Asset},
                                        {"principalAssetID", Principal},
                                        {"timeSpent", *c.timeSpent},
                                        {"finishTime", c.finish},
                                        {"startTime", c.start},
                                        {"savedTime", c.stored.value_or(0)}}));
    }
}

// A pause, then the app terminates: the total goes out as milliseconds, at least one second.
TEST_F(NUVCommonContentUsageTest, TerminatingRecordsTheTotalAndAlwaysRemovesIt) {
    struct Case {
        std::optional<std::int64_t> stored;
        std::optional<std::int64_t> timeSpent;
    };
    // Unlike an ordinary capture, a short total is raised instead of held back: 10 ms goes out as
    // 1,000. A missing, zero or negative total sends no event, yet the key is gone afterwards in
    // each case.
    for (Case c : {Case{std::nullopt, std::nullopt}, Case{0, std::nullopt}, Case{-30, std::nullopt}, Case{10, 1000},
                   Case{4'200, 4'200}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        recorded_.clear();
        store(c.stored);
        NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(Asset, Principal);
        EXPECT_EQ(stored(), std::nullopt);
        if (!c.timeSpent) {
            EXPECT_TRUE(recorded_.empty());
            continue;
        }
        ASSERT_EQ(recorded_.size(), 1u);
        EXPECT_EQ(recorded_[0].type, 19);
        // Termination is given no start or finish, so the event carries neither of them, nor
        // savedTime.
        EXPECT_EQ(recorded_[0].attributes, (platform::Dictionary{{"assetID", Asset},
                                                                {"principalAssetID", Principal},
                                                                {"timeSpent", *c.timeSpent}}));
    }
}

}  // namespace
}  // namespace contentusagetest
