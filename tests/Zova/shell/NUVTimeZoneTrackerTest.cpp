/*
 * Moves the process between time zones through the TZ variable and checks when NUVTimeZoneTracker
 * stores the new name and when it first asks the back end for the unread count. A test sets a
 * zone, runs a check to its end, then compares the stored name with the number of count requests
 * so far.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../tasks/groups/TaskGroupsTestSupport.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/shell/NUVTimeZoneTracker.hpp"
#include "tests/support/backend/CommunicationRoutes.hpp"

namespace {

using platform::UserDefaults;
using zova::NUVTimeZoneTracker;
using zova::backend::BackendReply;

class NUVTimeZoneTrackerTest : public groupstest::TaskGroupsTest {
protected:
    void SetUp() override {
        // TZ belongs to the whole process, so its value is kept for TearDown; an unset variable
        // leaves this empty, which is different from an empty string.
        if (const char* tz = std::getenv("TZ")) savedTZ_ = tz;
        groupstest::TaskGroupsTest::SetUp();
    }
    void TearDown() override {
        if (savedTZ_) ::setenv("TZ", savedTZ_->c_str(), 1);
        else ::unsetenv("TZ");
        // The reset comes after TZ is restored, so a zone looked up from here on is not the
        // test's.
        platform::TimeZone::resetSystemTimeZone();
        groupstest::TaskGroupsTest::TearDown();
    }
    static void moveTo(const char* zone) { ::setenv("TZ", zone, 1); }
    static std::optional<std::string> stored() { return UserDefaults::standard().string(NUVTimeZoneTracker::LastTimeZoneKey); }
    std::size_t unreadCountRequests() {
        std::size_t count = 0;
        // The requests add up over the whole test, so expectations give running totals, not the
        // number made by the last check.
        for (const auto& request : backend().requests())
            count += request.path == zovatest::CommunicationRoutes::UnreadCountPath ? 1 : 0;
        return count;
    }
    // Runs a check through to its completion.
    void check() {
        int calls = 0;
        NUVTimeZoneTracker::shared().checkForTimeZoneChange([&] { ++calls; });
        ASSERT_TRUE(groupstest::waitFor([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
    }

private:
    std::optional<std::string> savedTZ_;
};

TEST_F(NUVTimeZoneTrackerTest, AChangeIsKeptOnlyOnceTheBackEndAnswered) {
    zovatest::CommunicationRoutes routes(backend());
    ASSERT_FALSE(stored());

    // First run: stored, nothing asked.
    moveTo("Europe/Berlin");
    check();
    EXPECT_EQ(stored(), "Europe/Berlin");
    EXPECT_EQ(unreadCountRequests(), 0u);

    // Same zone: nothing asked.
    check();
    EXPECT_EQ(unreadCountRequests(), 0u);

    // Moved, the count failing: asked, the old name kept; asked again next time.
    moveTo("Asia/Tokyo");
    // A failed count must leave Berlin stored: that difference from Tokyo is what makes the next
    // check ask again.
    routes.unreadCount(BackendReply::json("{}", 500));
    check();
    EXPECT_EQ(unreadCountRequests(), 1u);
    EXPECT_EQ(stored(), "Europe/Berlin");

    // The count answering: the new name.
    routes.unreadCount(3);
    check();
    // One request from the failed check and one from this one; the check after it finds Tokyo
    // stored and adds none.
    EXPECT_EQ(unreadCountRequests(), 2u);
    EXPECT_EQ(stored(), "Asia/Tokyo");
    check();
    EXPECT_EQ(unreadCountRequests(), 2u);
}

TEST_F(NUVTimeZoneTrackerTest, AnEmptyStoredNameIsReplacedWithoutARequestAndNoCompletionIsNeeded) {
    // The key exists but holds an empty string, a different state from the missing key of a first
    // run.
    ASSERT_TRUE(UserDefaults::standard().set(NUVTimeZoneTracker::LastTimeZoneKey, platform::Value("")));
    moveTo("America/New_York");
    NUVTimeZoneTracker::shared().checkForTimeZoneChange();
    // Read straight after the call, without waiting, so the name must be stored before the call
    // returns.
    EXPECT_EQ(stored(), "America/New_York");
    EXPECT_EQ(unreadCountRequests(), 0u);
}

}  // namespace
