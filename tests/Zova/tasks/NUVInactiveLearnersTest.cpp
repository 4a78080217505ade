#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "TasksTestSupport.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/tasks/NUVInactiveLearners.hpp"

namespace taskstest {
namespace {

using zova::NUVInactiveLearners;

constexpr std::int64_t Now = 1'790'000'000'000;
constexpr std::int64_t Day = NUVInactiveLearners::DayMilliseconds;

class NUVInactiveLearnersTest : public TasksTest {
protected:
    void SetUp() override {
        TasksTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        clearSignInTimes();
        NUVInactiveLearners::deleteLearnersDataHook().install(
            [this](const NUVInactiveLearners::LearnerIDs& learners) { deleted_.push_back(learners); });
    }
    void TearDown() override {
        NUVInactiveLearners::deleteLearnersDataHook().reset();
        clearSignInTimes();
        threshold(std::nullopt);
        platform::Clock::shared().useSystemTime();
        TasksTest::TearDown();
    }
    static void clearSignInTimes() {
        auto& defaults = platform::UserDefaults::standard();
        for (const auto& key : defaults.dictionaryRepresentation().keys())
            if (key.starts_with(NUVInactiveLearners::LastLoggedInKeyPrefix)) (void)defaults.remove(key);
    }
    // The server's threshold as the configuration file holds it; none: no file.
    static void threshold(std::optional<platform::Value> days) {
        const std::string file = zova::NUVConfiguration::configurationFilePath();
        if (days)
            ASSERT_TRUE(platform::PropertyList::writeFile(
                file, platform::Value(platform::Dictionary{{NUVInactiveLearners::CleanupDurationKey, *days}}),
                platform::PropertyList::Format::XML));
        else
            (void)platform::FileManager::defaultManager().removeItem(file);
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    static void signedIn(const std::string& suffix, std::int64_t at) {
        ASSERT_TRUE(platform::UserDefaults::standard().set(NUVInactiveLearners::LastLoggedInKeyPrefix + suffix, at));
    }
    std::vector<NUVInactiveLearners::LearnerIDs> deleted_;
};

TEST_F(NUVInactiveLearnersTest, LearnersIdleLongerThanTheThresholdLoseTheirData) {
    threshold(platform::Value(30));
    signedIn("7", Now - 31 * Day);
    signedIn("8", Now - 30 * Day);          // exactly the threshold: kept
    signedIn("9", Now - 30 * Day - 1);      // a millisecond past it
    signedIn("1001", Now - 400 * Day);      // the signed-in learner, however old
    signedIn("abc", Now - 40 * Day);        // no number: learner 0
    signedIn("10", Now - 2 * Day);

    NUVInactiveLearners::LearnerIDs idle;
    NUVInactiveLearners::idleLearners([&idle](const NUVInactiveLearners::LearnerIDs& found) { idle = found; });
    std::sort(idle.begin(), idle.end());
    EXPECT_EQ(idle, (NUVInactiveLearners::LearnerIDs{0, 7, 9}));

    NUVInactiveLearners::cleanupInactiveUsers();
    ASSERT_EQ(deleted_.size(), 1u);
    std::sort(deleted_[0].begin(), deleted_[0].end());
    EXPECT_EQ(deleted_[0], (NUVInactiveLearners::LearnerIDs{0, 7, 9}));
}

// Keys are written with the learner ID in decimal; a suffix in any other form is not that
// learner's key and names learner 0, as text that is no number does.
// The suffix is read as a text-to-integer reader reads it: white space and a sign before the
// digits, anything after them ignored, no digits 0, an overflow saturated.
TEST_F(NUVInactiveLearnersTest, TheKeysSuffixIsReadAsAnInteger) {
    threshold(platform::Value(30));
    struct Case {
        const char* suffix;
        std::int64_t learner;
    } cases[] = {
        {"12", 12},    {"-12", -12}, {"+12", 12},  {" 12", 12}, {"\t+12", 12}, {"12 ", 12},
        {"012", 12},   {"12abc", 12}, {"1e3", 1},  {"", 0},     {"abc", 0},     {"+", 0},
        {"- 12", 0},   {"99999999999999999999", 9223372036854775807},
        {"9223372036854775807", 9223372036854775807},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.suffix + "\"");
        clearSignInTimes();
        signedIn(c.suffix, Now - 31 * Day);
        NUVInactiveLearners::LearnerIDs idle;
        NUVInactiveLearners::idleLearners([&idle](const NUVInactiveLearners::LearnerIDs& found) { idle = found; });
        EXPECT_EQ(idle, (NUVInactiveLearners::LearnerIDs{c.learner}));
    }
}

// More than the threshold's days since the sign-in, exactly, for any stored time and threshold
// (differences and products beyond 64 bits among them).
TEST_F(NUVInactiveLearnersTest, TheIdleTestIsExactAtEveryRange) {
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t days, lastLoggedIn;
        bool idle;
    } cases[] = {
        {30, Now - 30 * Day, false},
        {30, Now - 30 * Day - 1, true},
        {0, Now, false},
        {0, Now - 1, true},
        {-1, Now + Day, false},
        {-1, Now + Day - 1, true},
        // From the earliest time: 106752011884 days and a part of one, beyond 64 bits.
        {0, Min, true},
        {106752011884, Min, true},
        {106752011885, Min, false},
        {Max, Min, false},
        // To the latest time: -106751970450 days and a part of one.
        {-1, Max, false},
        {-106751970449, Max, false},
        {-106751970450, Max, true},
        {Min, Max, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days since " + std::to_string(c.lastLoggedIn));
        threshold(platform::Value(c.days));
        EXPECT_EQ(NUVInactiveLearners::isIdleLearner(c.lastLoggedIn), c.idle);
    }
}

TEST_F(NUVInactiveLearnersTest, NoUsableThresholdSkipsTheCleanUpAndSaysSo) {
    signedIn("7", Now - 400 * Day);
    for (auto days : {std::optional<platform::Value>(), std::optional<platform::Value>(platform::Value("thirty"))}) {
        threshold(days);
        platform::LogCapture log;
        NUVInactiveLearners::cleanupInactiveUsers();
        EXPECT_TRUE(deleted_.empty());
        EXPECT_EQ(log.countContaining(NUVInactiveLearners::CleanupDurationKey), 1u);
    }
    // A threshold as decimal text counts; nobody idle: nothing asked of the features.
    threshold(platform::Value("500"));
    NUVInactiveLearners::cleanupInactiveUsers();
    EXPECT_TRUE(deleted_.empty());
}

TEST_F(NUVInactiveLearnersTest, SignInTimeIsKeptPerLearner) {
    threshold(platform::Value(30));
    NUVInactiveLearners::logLearnerLoggedInTimestamp(Now - 31 * Day);
    EXPECT_EQ(platform::UserDefaults::standard().integer("LastLoggedInTimeStamp-1001"), Now - 31 * Day);
    // Another learner signs in: the first one's old time now makes them idle.
    auto other = std::make_shared<zova::NUVLearnerDetails>();
    other->learnerID = 2002;
    zova::NUVAppSession::sharedSession().setLearnerDetails(other);
    NUVInactiveLearners::logLearnerLoggedInTimestamp(Now);
    NUVInactiveLearners::LearnerIDs idle;
    NUVInactiveLearners::idleLearners([&idle](const NUVInactiveLearners::LearnerIDs& found) { idle = found; });
    EXPECT_EQ(idle, (NUVInactiveLearners::LearnerIDs{1001}));
}

}  // namespace
}  // namespace taskstest
