/*
 * Checks which imported events leave a local reminder pending, what that reminder says and when it
 * fires. Each test imports event JSON through the store fixture, then runs the main loop until the
 * sorted identifiers in the shared notification center equal the expected list. Reminders are told
 * apart from other requests by an identifier made of a fixed prefix and the event's ID. The second
 * test moves the shared clock to bring a reminder to delivery and reloads the center before and
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/services/LocalNotificationCenter.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace {

using namespace eventtest;
using platform::LocalNotificationCenter;
using platform::NotificationRequest;

class EventRemindersTest : public EventStoreTest {
protected:
    // Sorting makes the result independent of the order in which requests were added, so expected
    // lists must be written in sorted order as well.
    static std::vector<std::string> pendingIdentifiers() {
        std::vector<std::string> IDs;
        for (const auto& request : LocalNotificationCenter::current().pendingNotificationRequests()) IDs.push_back(request.identifier);
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    // The refresh runs on the notification service's queues after the import: wait for its adds.
    static bool waitForPending(const std::vector<std::string>& expected) {
        // A first match is not enough: the set is compared again after settle(), so a surplus
        // reminder added a moment later still fails the wait.
        bool reached = platform::RunLoop::main().runUntil([&] { return pendingIdentifiers() == expected; }, 10);
        settle();
        std::string seen;
        for (const auto& identifier : pendingIdentifiers()) seen += identifier + " ";
        EXPECT_EQ(pendingIdentifiers(), expected) << seen;
        return reached && pendingIdentifiers() == expected;
    }
    static std::optional<NotificationRequest> pending(const std::string& identifier) {
        for (const auto& request : LocalNotificationCenter::current().pendingNotificationRequests())
            if (request.identifier == identifier) return request;
        return std::nullopt;
    }
    // The request is dated ten days after Now, so it is not due while the test runs and can leave
    // the pending set only by being removed.
    static void addOtherRequest(const std::string& identifier) {
        NotificationRequest other;
        other.identifier = identifier;
        other.content.title = "Other";
        other.dateComponents = platform::Calendar::current().components(
            {platform::Calendar::Unit::Year, platform::Calendar::Unit::Month, platform::Calendar::Unit::Day,
             platform::Calendar::Unit::Hour, platform::Calendar::Unit::Minute, platform::Calendar::Unit::Second},
            platform::Date::fromMilliseconds(Now + 10 * Day));
        LocalNotificationCenter::current().addNotificationRequest(other);
    }
};

TEST_F(EventRemindersTest, OneReminderPerQualifyingEvent48HoursAheadAndOthersRequestsSurvive) {
    useTexts(Dictionary{{"NUV.EVENTS.NOTIFICATION.TITLE", "Coming up:"}});
    addOtherRequest("StreakReminder-1");
    addOtherRequest("EventNotification-999");  // a reminder of an earlier learner
    Dictionary untitled = eventJSON(6, "attended", Now + 50 * Hour);
    untitled.erase("title");
    Dictionary noStatus = eventJSON(7, "registered", Now + 50 * Hour);
    noStatus.erase("status");
    // Reminders are due 48 hours before the start. Event 1 starts in 49 hours and is due in one;
    // event 5 is due in one minute; event 4, starting in 47 hours, would have been due an hour ago
    // and gets none. Invited, cancelled and missing statuses get none either, while declined and
    // waitlisted do.
    Array reply{eventJSON(1, "declined", Now + 49 * Hour), eventJSON(2, "invited", Now + 49 * Hour),
                eventJSON(3, "cancelled", Now + 49 * Hour), eventJSON(4, "registered", Now + 47 * Hour),
                eventJSON(5, "waitlisted", Now + 48 * Hour + 60000), untitled, noStatus};
    ASSERT_TRUE(importEvents(reply));
    // EventNotification-999 belongs to no imported event and must be gone, while the request with
    // the foreign prefix stays.
    std::vector<std::string> expected{"EventNotification-1", "EventNotification-5", "EventNotification-6", "StreakReminder-1"};
    ASSERT_TRUE(waitForPending(expected));

    auto declined = pending("EventNotification-1");
    ASSERT_TRUE(declined);
    EXPECT_EQ(declined->content.title, "ZOVA");
    EXPECT_EQ(declined->content.body, std::string("Coming up: Event 1"));
    EXPECT_EQ(declined->content.userInfo, (Dictionary{{"e", "1"}}));
    EXPECT_EQ(LocalNotificationCenter::fireDate(declined->dateComponents), platform::Date::fromMilliseconds(Now + Hour));
    auto soonDue = pending("EventNotification-5");
    ASSERT_TRUE(soonDue);
    EXPECT_EQ(LocalNotificationCenter::fireDate(soonDue->dateComponents), platform::Date::fromMilliseconds(Now + 60000));
    EXPECT_FALSE(pending("EventNotification-6")->content.body) << "no title, no body";

    // Unchanged, then with a status that loses its reminder.
    ASSERT_TRUE(importEvents(reply));
    // The set already matches before the second refresh has done its work, so here the comparison
    // after settle() is the one that counts.
    ASSERT_TRUE(waitForPending(expected));
    // The capital letter also shows that the status is matched without regard to case.
    reply[0].dictionary()->set("status", "Cancelled");
    ASSERT_TRUE(importEvents(reply));
    ASSERT_TRUE(waitForPending({"EventNotification-5", "EventNotification-6", "StreakReminder-1"}));
}

TEST_F(EventRemindersTest, PendingRemindersSurviveARestartAndFireOnTheClock) {
    ASSERT_TRUE(importEvents(Array{eventJSON(1, "registered", Now + 49 * Hour)}));
    ASSERT_TRUE(waitForPending({"EventNotification-1"}));
    // A new process: the pending set comes back from the container.
    LocalNotificationCenter::current().reload();
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string>{"EventNotification-1"}));
    std::vector<std::string> announced;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        LocalNotificationCenter::DidDeliverNotification, nullptr, nullptr, [&](const platform::Notification& n) {
            announced.push_back(n.userInfo[LocalNotificationCenter::IdentifierKey].textValue().value_or(""));
        });
    // The reminder is due 49 - 48 = 1 hour after Now. 59 minutes leave it one minute short, and
    // the next 60 seconds reach it exactly.
    platform::Clock::shared().advance(59 * 60);
    drain();
    EXPECT_TRUE(LocalNotificationCenter::current().deliveredNotifications().empty()) << "not due yet";
    platform::Clock::shared().advance(60);
    drain();
    auto delivered = LocalNotificationCenter::current().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.front().identifier, "EventNotification-1");
    EXPECT_EQ(announced, (std::vector<std::string>{"EventNotification-1"}));
    EXPECT_TRUE(pendingIdentifiers().empty());
    LocalNotificationCenter::current().reload();
    EXPECT_TRUE(pendingIdentifiers().empty()) << "a delivered reminder is not pending after a restart";
}

}  // namespace
