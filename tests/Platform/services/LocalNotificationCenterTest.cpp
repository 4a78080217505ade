/*
 * Follows local notifications from being added to being delivered, over restarts, replacement and
 * bad intervals. A request goes to the shared centre, which works on its own queue; advancing the
 * manual clock makes it due, and turning the main run loop lets it be delivered, recorded and
 * announced. Tests therefore add, advance and then call delivered(), in that order. The centre,
 * clock, application state and delegate are shared by the process and are put back afterwards.
 */
#include "Platform/services/LocalNotificationCenter.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/RemoteNotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "RecordingNotificationDelegate.hpp"

namespace platform {
namespace {

// Off the whole second, so that a trigger rounded to calendar seconds shows.
constexpr std::int64_t StartMilliseconds = 1800000000250;

class LocalNotificationIntervalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::shared().useManualTime(Date::fromMilliseconds(StartMilliseconds));
        // The centre outlives single tests, so it is told to read its stored requests again, now
        // from this test's container. The clock is set first, so that reading happens at the
        // test's time.
        center().reload();
        // Collects the identifiers that are broadcast, as a second witness beside the centre's own
        // delivered list. The handler holds a pointer to the fixture, so the observation is
        // dropped in TearDown before the fixture goes.
        observation_ = NotificationCenter::defaultCenter().observe(
            LocalNotificationCenter::DidDeliverNotification, nullptr, nullptr, [this](const Notification& note) {
                announced_.push_back(note.userInfo[LocalNotificationCenter::IdentifierKey].textValue().value_or(""));
            });
    }
    void TearDown() override {
        center().removeAllPendingNotificationRequests();
        center().removeAllDeliveredNotifications();
        observation_.reset();
        Clock::shared().useSystemTime();
    }
    static LocalNotificationCenter& center() { return LocalNotificationCenter::current(); }
    // Builds a request with a title and a user value, so that tests can see whether the content
    // survives storing and delivery and not just the identifier.
    static NotificationRequest inSeconds(double seconds, const std::string& identifier = "upload-failed") {
        NotificationRequest request;
        request.identifier = identifier;
        request.content.title = "Upload failed";
        request.content.userInfo.set("ul", 7);
        request.timeInterval = seconds;
        return request;
    }
    // Turns the asynchronous add into a call that returns its error, or nullopt on success. The
    // closure refers to locals of this function, so it must wait for the answer before returning.
    static std::optional<Error> add(NotificationRequest request) {
        std::optional<Error> answer;
        std::atomic<bool> answered = false;  // set on the centre's queue
        center().addNotificationRequest(std::move(request), [&](const std::optional<Error>& error) {
            // The answer is written before the flag. The waiting thread reads it after seeing the
            // flag, and the atomic store makes that order hold between the two threads.
            answer = error;
            answered = true;
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answered.load(); }, 5));
        return answer;
    }
    // Gives the main queue a few turns before reading the list, because a delivery may take more
    // than one turn to get through. Call it after moving the clock; reading the centre directly
    // could miss a notification that is already due.
    std::vector<std::string> delivered() {
        for (int i = 0; i < 5; ++i) RunLoop::main().drainOnce();
        std::vector<std::string> identifiers;
        for (const auto& request : center().deliveredNotifications()) identifiers.push_back(request.identifier);
        return identifiers;
    }

    // As a member the container is made before SetUp runs and removed after TearDown, so the
    // centre has its storage for the whole test.
    TemporaryContainer container_;
    NotificationCenter::Observation observation_;
    std::vector<std::string> announced_;
};

// The interval counts from the moment the request is added, to the millisecond, not from a
// calendar second.
TEST_F(LocalNotificationIntervalTest, ARequestFiresItsIntervalAfterItWasAdded) {
    ASSERT_FALSE(add(inSeconds(2)));
    auto pending = center().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].timeInterval, 2.0);
    EXPECT_EQ(pending[0].content.userInfo["ul"], Value(7));

    // One millisecond short of the interval. The start lies 250 ms past a whole second, so a time
    // rounded down to seconds would have fired by now, and one rounded up would still be missing
    // after the next step.
    Clock::shared().advance(1.999);
    EXPECT_TRUE(delivered().empty()) << "not before its two seconds";
    EXPECT_EQ(center().pendingNotificationRequests().size(), 1u);
    Clock::shared().advance(0.001);
    EXPECT_EQ(delivered(), std::vector<std::string>{"upload-failed"});
    EXPECT_EQ(announced_, std::vector<std::string>{"upload-failed"});
    EXPECT_TRUE(center().pendingNotificationRequests().empty());
}

// A restart reads the pending set again: the request keeps the time it was due at, not a new
// interval from the restart.
TEST_F(LocalNotificationIntervalTest, ARestartKeepsTheTimeARequestIsDue) {
    ASSERT_FALSE(add(inSeconds(2)));
    // The restart comes halfway: 1 s before it and 0.999 s after it make 1.999 s, still too early,
    // and one more millisecond makes it due. Counting afresh from the restart would put it at 3 s.
    Clock::shared().advance(1);
    center().reload();
    auto pending = center().pendingNotificationRequests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].identifier, "upload-failed");
    EXPECT_EQ(pending[0].timeInterval, 2.0);
    EXPECT_EQ(pending[0].content.title, "Upload failed");
    Clock::shared().advance(0.999);
    EXPECT_TRUE(delivered().empty());
    Clock::shared().advance(0.001);
    EXPECT_EQ(delivered(), std::vector<std::string>{"upload-failed"});
    center().reload();
    EXPECT_TRUE(center().pendingNotificationRequests().empty()) << "a delivered request is no longer stored";
}

// The same identifier replaces the pending request and its time.
TEST_F(LocalNotificationIntervalTest, ALaterRequestOfTheIdentifierReplacesTheEarlierOne) {
    ASSERT_FALSE(add(inSeconds(2)));
    // The second request is added at 1.5 s and is due at 3.5 s. The check at 2.5 s lies past the
    // first one's 2 s, so an old timer still running would show there; the next second reaches 3.5
    // s and gives one delivery, not two.
    Clock::shared().advance(1.5);
    ASSERT_FALSE(add(inSeconds(2)));
    EXPECT_EQ(center().pendingNotificationRequests().size(), 1u);
    Clock::shared().advance(1);
    EXPECT_TRUE(delivered().empty()) << "the first one's time is gone with it";
    Clock::shared().advance(1);
    EXPECT_EQ(delivered(), std::vector<std::string>{"upload-failed"});
}

TEST_F(LocalNotificationIntervalTest, AnIntervalThatIsNoPositiveNumberOfSecondsAddsNothing) {
    // NaN compares false with everything and infinity is greater than zero, so neither is caught
    // by testing for zero or less; both have to be refused as not finite.
    for (double seconds : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(seconds);
        auto error = add(inSeconds(seconds));
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find("time interval"), std::string::npos) << error->localizedDescription();
        EXPECT_TRUE(center().pendingNotificationRequests().empty());
    }
    // Time moves on to show that a refused request left no timer behind, not just no pending
    // entry.
    Clock::shared().advance(10);
    EXPECT_TRUE(delivered().empty());
}

// The broadcast and the record stay as they were; while the app is active the delegate is asked
// too, and a fired notification can be tapped like a push.
TEST_F(LocalNotificationIntervalTest, WhileActiveAFiringNotificationAlsoGoesToTheDelegate) {
    auto delegate = std::make_shared<servicestest::RecordingNotificationDelegate>();
    center().setDelegate(delegate);
    using State = ApplicationState::State;
    for (State state : {State::Active, State::Inactive, State::Background}) {
        SCOPED_TRACE(static_cast<int>(state));
        ApplicationState::set(state);
        // The same identifier is used in all three passes, so the lists are emptied first;
        // otherwise an entry of an earlier pass could stand in for a missing delivery.
        center().removeAllDeliveredNotifications();
        announced_.clear();
        delegate->presented.clear();
        ASSERT_FALSE(add(inSeconds(1, "reminder")));
        Clock::shared().advance(1);
        EXPECT_EQ(delivered(), std::vector<std::string>{"reminder"});
        EXPECT_EQ(announced_, std::vector<std::string>{"reminder"});
        // The delegate is asked in the active state alone. The ASSERT also guards the index used
        // below.
        ASSERT_EQ(delegate->presented.size(), state == State::Active ? 1u : 0u);
        if (state == State::Active) {
            EXPECT_EQ(delegate->presented[0].request.content.userInfo["ul"], Value(7));
            EXPECT_EQ(delegate->presented[0].date, Clock::shared().now());
        }
    }
    // The last pass leaves one delivered "reminder" with the app in the background. The tap finds
    // it by identifier, through the remote centre, and the response carries the content of the
    // local request.
    ASSERT_TRUE(RemoteNotificationCenter::tap("reminder", "RETRY"));
    // Called for the turns it gives the main queue, so that the delegate gets the response; the
    // returned list is not needed.
    delivered();
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].actionIdentifier, "RETRY");
    EXPECT_EQ(delegate->responses[0].notification.request.content.title, "Upload failed");
    EXPECT_FALSE(delegate->calledOffMain);
    ApplicationState::set(State::Active);
    center().setDelegate(nullptr);
}

}  // namespace
}  // namespace platform
