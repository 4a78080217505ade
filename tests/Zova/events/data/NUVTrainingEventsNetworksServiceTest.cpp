/*
 * Runs the event requests against a scripted backend and checks what reaches the store, the
 * callers and the two timers that follow. A fetched list replaces the learner's stored events and
 * starts the quiz poller; a 204 reply arms the retry timer instead. The poller takes the session
 * IDs of stored events that are not closed, asks which quizzes are active and passes the answer to
 * the alerts. Both controllers are shared instances driven by a test clock, so the tests advance
 * the time, then wait for the requests, which finish asynchronously.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"

namespace {

using namespace eventservicetest;
using eventtest::eventJSON;
using eventtest::sessionJSON;
using eventtest::courseJSON;
using eventtest::venueJSON;
using zova::NUVCourseActiveQSPController;
using zova::NUVEventsFetchRetryController;

// The nested IDs are multiples of the event's: event 2 gets session 20, course 200 and venue 2000.
// Small event IDs therefore give sessions, courses and venues that do not clash with each other.
Dictionary fullEvent(std::int64_t id, const std::string& status = "registered") {
    Dictionary event = eventJSON(id, status);
    Dictionary session = sessionJSON(id * 10);
    session.set("course", courseJSON(id * 100));
    event.set("sessions", Array{session});
    event.set("venue", venueJSON(id * 1000));
    return event;
}

class EventsNetworkTest : public EventServiceTest {};

TEST_F(EventsNetworkTest, AListReplacesTheLearnersEventsStartsThePollerAndPostsOnMain) {
    int posts = 0;
    bool postedOnMain = true;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVTrainingEventsNetworksService::EventsFetchedNotification, nullptr, nullptr, [&](const platform::Notification&) {
            ++posts;
            // The flag is combined with its old value, so a single post off the main thread keeps
            // it false whatever follows.
            postedOnMain = postedOnMain && platform::isMainThread();
        });
    routes.listEvents(Array{fullEvent(1), fullEvent(2)});
    Answer first;
    fetchList(first);
    EXPECT_FALSE(first.error);
    EXPECT_TRUE(first.onMain);
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(NUVCourseActiveQSPController::sharedInstance()->isWaiting());
    ASSERT_EQ(requestsTo("/events/list").size(), 1u);
    EXPECT_EQ(requestsTo("/events/list").front().query, "eventScope=DETAILS&");

    // Another learner's event of an id the list leaves out stays.
    main()->performAndWait([&] {
        // The ID equals the one the next list leaves out, so a deletion that matched on event ID
        // alone would remove this learner's event too.
        auto other = main()->insert<zova::NUVTrainingEvent>();
        other->setEventID(1);
        other->setLearnerID(502);
        store().saveContext(main());
    });
    routes.listEvents(Array{fullEvent(2)});
    Answer second;
    fetchList(second);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(storedEventIDs(502), (std::vector<std::int64_t>{1}));
    // Both lists held event 2 with its nested objects, so one of each kind must remain. A higher
    // count would mean that event 1 left orphans or that event 2 was stored twice.
    EXPECT_EQ(all<zova::NUVTrainingSession>().size(), 1u) << "the left-out event's session went with it";
    EXPECT_EQ(all<zova::NUVTrainingCourse>().size(), 1u);
    EXPECT_EQ(all<zova::NUVTrainingEventVenue>().size(), 1u);

    routes.listEvents(Array{});
    Answer empty;
    fetchList(empty);
    EXPECT_FALSE(empty.error);
    EXPECT_TRUE(storedEventIDs().empty());
    EXPECT_FALSE(NUVCourseActiveQSPController::sharedInstance()->isWaiting()) << "an empty list stops the poller";
    // Three fetches gave three posts, so an empty list is announced like the others.
    EXPECT_EQ(posts, 3);
    EXPECT_TRUE(postedOnMain);
}

TEST_F(EventsNetworkTest, BadRepliesGiveTheirErrorAndChangeNothing) {
    routes.listEvents(Array{fullEvent(1)});
    Answer stored;
    fetchList(stored);
    ASSERT_FALSE(stored.error);
    struct Case {
        const char* name;
        BackendReply reply;
        std::optional<std::int64_t> code;
        const char* message;
    };
    // The body is cut off in the middle and the connection then drops, so there is neither a
    // complete reply nor valid JSON.
    BackendReply dropped = BackendReply::json("{\"events\": [");
    dropped.ending = BackendReply::Ending::Drop;
    // Replies that parse but have the wrong shape must give code 9000 and the exact message. For a
    // server error, HTML or a lost connection the test asks only that there is an error, so the
    // code is left empty.
    const Case cases[] = {
        {"{}", BackendReply::json("{}"), 9000, "Events list is missing"},
        {"an array", BackendReply::json("[]"), 9000, "Invalid response object"},
        {"events of the wrong type", BackendReply::json(R"({"events": "none"})"), 9000, "Events list is missing"},
        {"events not objects", BackendReply::json(R"({"events": [1, 2]})"), 9000, "Events list is missing"},
        {"no events key", BackendReply::json(R"({"items": []})"), 9000, "Events list is missing"},
        {"500", BackendReply::json(R"({"errorCode":"BOOM"})", 500), std::nullopt, ""},
        {"HTML", BackendReply::text("<html>busy</html>", "text/html"), std::nullopt, ""},
        {"a dropped connection", dropped, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        routes.list(c.reply);
        Answer answer;
        fetchList(answer);
        ASSERT_TRUE(answer.error) << c.name;
        if (c.code) {
            EXPECT_EQ(answer.code(), c.code) << c.name;
            EXPECT_EQ(answer.message(), c.message) << c.name;
        }
        EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{1})) << c.name << ": nothing stored or deleted";
    }
}

TEST_F(EventsNetworkTest, AnIDThatIsNoIntegerSkipsTheDeletionButTheListIsSaved) {
    routes.listEvents(Array{fullEvent(1)});
    Answer first;
    fetchList(first);
    // Event 3 carries its ID as text, so the IDs to keep cannot be fully known. Deleting by an
    // incomplete list could remove events the server still has, which is why event 1 stays
    // although the reply omits it.
    Dictionary textID = eventJSON(3);
    textID.set("id", "3");
    routes.listEvents(Array{fullEvent(2), textID});
    Answer second;
    fetchList(second);
    EXPECT_FALSE(second.error);
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(EventsNetworkTest, A204AnswersAtOnceAndTheListIsAskedForEvery30SecondsUntilItComes) {
    // The number is how many 204 replies come before the list: here two, so the events arrive with
    // the third request.
    routes.listEvents(Array{fullEvent(1)}, 2);
    Answer answer;
    fetchList(answer);
    EXPECT_EQ(answer.code(), 204);
    EXPECT_EQ(answer.message(), "Retry fetching the events");
    EXPECT_FALSE(answer.onMain) << "on the HTTP completion queue";
    EXPECT_TRUE(NUVEventsFetchRetryController::sharedInstance()->isWaiting());
    EXPECT_TRUE(storedEventIDs().empty());

    // 29 seconds must not trigger anything; one more completes the 30-second interval and sends
    // the second request.
    advance(29);
    EXPECT_EQ(requestsTo("/events/list").size(), 1u);
    advance(1);
    EXPECT_TRUE(apitest::waitFor([&] { return requestsTo("/events/list").size() == 2; }, 10));
    settle(0.3);
    EXPECT_TRUE(NUVEventsFetchRetryController::sharedInstance()->isWaiting()) << "a second 204 arms again";
    advance(30);
    EXPECT_TRUE(apitest::waitFor([&] { return storedEventIDs() == std::vector<std::int64_t>{1}; }, 10));
    settle(0.3);
    EXPECT_FALSE(NUVEventsFetchRetryController::sharedInstance()->isWaiting()) << "no timer is left";
    // Two further intervals pass without a fourth request, so a list that has arrived really ends
    // the retries.
    advance(60);
    EXPECT_EQ(requestsTo("/events/list").size(), 3u);
}

TEST_F(EventsNetworkTest, ACancelledRetryEndsTheRetries) {
    routes.listEvents(Array{fullEvent(1)}, 1);
    Answer answer;
    fetchList(answer);
    ASSERT_EQ(answer.code(), 204);
    BackendReply slow = BackendReply::json("{}");
    // The delay keeps the second request running, so that the cancel hits it in flight and not
    // after its answer.
    slow.delaySeconds = 2;
    routes.list(slow);
    advance(30);
    EXPECT_TRUE(apitest::waitFor([&] { return requestsTo("/events/list").size() == 2; }, 10));
    zova::NUVNetworkService::cancelAllRunningServices();
    settle(0.5);
    // 120 seconds would be room for four more retries, yet the count stays at 2.
    advance(120);
    EXPECT_EQ(requestsTo("/events/list").size(), 2u);
}

TEST_F(EventsNetworkTest, EventDetailsAndActiveQuizzes) {
    routes.event(7, BackendReply::json(zovatest::EventRoutes::json(fullEvent(7))));
    Answer details;
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(7, details.completion());
    ASSERT_TRUE(answered(details));
    EXPECT_FALSE(details.error);
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{7}));
    // The empty object does not fail, but it adds no event ID, so the list of stored IDs is still
    // just 7.
    routes.event(8, BackendReply::json("{}"));
    Answer empty;
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(8, empty.completion());
    ASSERT_TRUE(answered(empty));
    EXPECT_FALSE(empty.error) << "an empty object is saved as an event without id";
    EXPECT_EQ(storedEventIDs(), (std::vector<std::int64_t>{7}));
    routes.event(9, BackendReply::json("[]"));
    Answer array;
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(9, array.completion());
    ASSERT_TRUE(answered(array));
    EXPECT_EQ(array.message(), "Invalid response object");

    struct Case {
        const char* body;
        std::optional<std::size_t> items;
        bool failed;
    };
    // An object without a usable list means no items and no error. An array at the top level is
    // the one body here that counts as a failure.
    const Case cases[] = {
        {R"({"activeQuizEventIds": [{"eventId": 1, "sessionId": 10}]})", 1, false},
        {R"({"other": 1})", std::nullopt, false},
        {"{}", std::nullopt, false},
        {R"({"activeQuizEventIds": "x"})", std::nullopt, false},
        {"[]", std::nullopt, true},
    };
    for (const Case& c : cases) {
        routes.activeQuizzes(BackendReply::json(c.body));
        std::atomic<int> calls{0};
        std::optional<Array> items;
        std::optional<platform::Error> error;
        NUVTrainingEventsNetworksService::fetchActiveQuizListWithSessoinIDs(
            {30, 10, 30}, [&](const std::optional<Array>& list, const std::optional<platform::Error>& failure) {
                items = list;
                error = failure;
                // The counter is raised last and is atomic, so once the waiting loop sees it, the
                // items and the error have been written, whichever thread the completion runs on.
                ++calls;
            });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }, 10)) << c.body;
        EXPECT_EQ(items ? std::optional<std::size_t>(items->size()) : std::nullopt, c.items) << c.body;
        EXPECT_EQ(error.has_value(), c.failed) << c.body;
    }
    auto sent = requestsTo("/events/quiz");
    ASSERT_FALSE(sent.empty());
    // The session IDs are sent as given: the order 30, 10, 30 and the duplicate are both kept.
    EXPECT_EQ(platform::JSON::parse(sent.front().body), Value(Dictionary{{"sessionIds", Array{30, 10, 30}}}));
}

TEST(EventsListPath, AddsOnlyThePositiveBounds) {
    // The base path and the olderThan part each end in "&", and the limit part does not. A path
    // without a limit therefore ends in "&", as for (5, 0), and that exact text is what the tests
    // expect.
    EXPECT_EQ(NUVTrainingEventsNetworksService::eventsListPath(-1, 0), "/NUVService/events/list?eventScope=DETAILS&");
    EXPECT_EQ(NUVTrainingEventsNetworksService::eventsListPath(5, 10),
              "/NUVService/events/list?eventScope=DETAILS&olderThan=5&limit=10");
    EXPECT_EQ(NUVTrainingEventsNetworksService::eventsListPath(0, 10), "/NUVService/events/list?eventScope=DETAILS&limit=10");
    EXPECT_EQ(NUVTrainingEventsNetworksService::eventsListPath(5, 0), "/NUVService/events/list?eventScope=DETAILS&olderThan=5&");
}

class ActiveQuizPollerTest : public EventServiceTest {
protected:
    void storeEvents(const Array& events) {
        routes.listEvents(events);
        Answer answer;
        fetchList(answer);
        ASSERT_FALSE(answer.error);
        // The list request is forgotten here, so later counts include only what the poller sends.
        backend().clearRequests();
    }
    std::vector<Value> sentBodies() {
        std::vector<Value> bodies;
        // A body that cannot be parsed becomes a null value instead of being dropped, so the
        // number of entries still equals the number of requests.
        for (const auto& request : requestsTo("/events/quiz")) bodies.push_back(platform::JSON::parse(request.body).value_or(Value()));
        return bodies;
    }
};

TEST_F(ActiveQuizPollerTest, AsksForTheSessionsOfOpenEventsEvery60SecondsAndHandsAnswersToTheAlerts) {
    Dictionary open1 = eventJSON(1);
    open1.set("sessions", Array{sessionJSON(11), sessionJSON(12)});
    Dictionary open2 = eventJSON(2);
    open2.set("eventStatus", "Open");
    open2.set("sessions", Array{sessionJSON(21), sessionJSON(22)});
    Dictionary closed = eventJSON(3);
    closed.set("eventStatus", "CLOSED");
    closed.set("sessions", Array{sessionJSON(31)});
    routes.activeQuizzes(BackendReply::json(R"({"activeQuizEventIds": [{"eventId": 1, "sessionId": 11, "courseId": 5}]})"));
    // The alerts are emptied first, so the single alert expected later must come from the poller's
    // answer.
    zova::AlertsDataSource::makeShared()->clear();
    storeEvents(Array{open1, open2, closed});

    auto poller = NUVCourseActiveQSPController::sharedInstance();
    EXPECT_EQ(poller->pollTime(), 60);
    advance(60);
    ASSERT_TRUE(apitest::waitFor([&] { return sentBodies().size() == 1; }, 10));
    std::vector<Value> bodies = sentBodies();
    const Array* IDs = bodies.front()["sessionIds"].array();
    ASSERT_TRUE(IDs);
    std::vector<std::int64_t> sent;
    // An ID that is no integer turns into -1 and breaks the comparison instead of vanishing. The
    // sort follows because the order of the IDs in the request is not part of the check.
    for (const auto& ID : *IDs) sent.push_back(ID.integerValue().value_or(-1));
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::int64_t>{11, 12, 21, 22})) << "not the closed event's";
    ASSERT_TRUE(apitest::waitFor([] { return zova::AlertsDataSource::makeShared()->eventPostWorkAlerts().size() == 1; }, 10));
    settle(0.3);
    EXPECT_TRUE(poller->isWaiting());
    routes.activeQuizzes(BackendReply::json("{}", 500));
    advance(60);
    ASSERT_TRUE(apitest::waitFor([&] { return sentBodies().size() == 2; }, 10));
    settle(0.3);
    EXPECT_TRUE(poller->isWaiting()) << "a failed answer polls again";

    // Entering the background drops the timer, and two full intervals bring no third request.
    // Returning to the foreground sets it again without a call to start().
    platform::NotificationCenter::defaultCenter().post(platform::ApplicationState::DidEnterBackgroundNotification);
    EXPECT_FALSE(poller->isWaiting());
    advance(120);
    EXPECT_EQ(sentBodies().size(), 2u);
    poller->stop();
    platform::NotificationCenter::defaultCenter().post(platform::ApplicationState::WillEnterForegroundNotification);
    EXPECT_TRUE(poller->isWaiting()) << "the foreground arms even after a stop";

    zova::NUVAppSession::sharedSession().setSyncing(true);
    advance(60);
    settle(0.2);
    EXPECT_EQ(sentBodies().size(), 2u);
    EXPECT_FALSE(poller->isWaiting()) << "a poll during a sync ends polling";
}

TEST_F(ActiveQuizPollerTest, WithoutSessionsItSleepsUntilTheNextStartOfAnyEvent) {
    // The event is closed, so its session is not asked about, but its start two hours ahead still
    // decides how long the poller sleeps.
    Dictionary closed = eventJSON(1, "registered", Now + 2 * Hour);
    closed.set("eventStatus", "CLOSED");
    closed.set("sessions", Array{sessionJSON(11)});
    storeEvents(Array{closed});
    auto poller = NUVCourseActiveQSPController::sharedInstance();
    advance(60);
    settle(0.2);
    EXPECT_TRUE(sentBodies().empty());
    // One minute has already passed when the next start is looked up, so 7200 - 60 = 7140 seconds
    // remain.
    EXPECT_EQ(poller->pollTime(), 7200 - 60);
    EXPECT_TRUE(poller->isWaiting());
    poller->start();
    // 7139 seconds is one short of the stored time, so the poll is not yet due.
    advance(7200 - 61);
    EXPECT_TRUE(sentBodies().empty()) << "a start waits the stored time too";
    // This goes past the only start. With no session to ask about and no event ahead there is
    // nothing to wait for, so no timer is set.
    advance(2 * Hour);
    settle(0.2);
    EXPECT_FALSE(poller->isWaiting()) << "no later event: polling stops";
}

}  // namespace
