/*
 * Checks how the event detail screen asks the back end for fresh data and follows what is then
 * stored. A test sets the reply of a route, triggers a request by appearance, foreground
 * notification, pull or direct call, and compares the store and the screen's sections afterwards.
 * Requests are recorded by the fake back end and counted, so a reply must be set before the
 * trigger that should receive it. The last test closes the screen while its requests are still
 * under way.
 */
#include <gtest/gtest.h>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"

namespace eventdetailtest {
namespace {

// Fixture built around event 5101, a registered classroom event with two sessions.
class EventDetailRefreshTest : public EventDetailTest {
protected:
    static bool holds(const std::vector<Kind>& sections, Kind kind) {
        return std::find(sections.begin(), sections.end(), kind) != sections.end();
    }
    Dictionary registered() { return eventWith(5101, "Classroom", "registered", sessionsOf(51010, 2)); }
    // The total recorded so far and not the number since the last call, so the tests compare it
    // with an earlier value.
    std::size_t detailRequests() { return requestsTo("/events/5101").size(); }
};

TEST_F(EventDetailRefreshTest, EveryAppearanceAndForegroundAsksAgainAndTheScreenFollowsTheStoredReply) {
    storeEvents({registered()});
    auto screen = open(5101);
    ASSERT_TRUE(holds(screen->sections, Kind::unregister));
    const std::size_t first = detailRequests();
    // Opening the screen asks exactly once; the later counts, first + 1 and first + 2, build on
    // this.
    EXPECT_EQ(first, 1u);

    // The back end now says the learner cancelled: stored, and the sections follow.
    auto cancelled = registered();
    cancelled.set("status", "cancelled");
    routes.event(5101, BackendReply::json(zovatest::EventRoutes::json(Value(cancelled))));
    // The reply was swapped just before, so this request is the first to bring the cancelled
    // status.
    platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
    ASSERT_TRUE(settleUntil([&] { return !holds(screen->sections, Kind::unregister); }));
    EXPECT_EQ(detailRequests(), first + 1);
    EXPECT_EQ(storedEvent(5101)->status(), std::string("cancelled"));
    EXPECT_FALSE(holds(screen->sections, Kind::schedule)) << "a cancelled classroom event has no course work";

    // Another appearance asks again.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    navigation->popViewController(false);
    // The screen was covered and then uncovered, which must add one request: two more than after
    // opening.
    ASSERT_TRUE(settleUntil([&] { return detailRequests() == first + 2; }));
}

// A failing back end leaves the stored event and the screen as they were.
TEST_F(EventDetailRefreshTest, BadRepliesOfTheDetailsKeepTheStoredEvent) {
    // A reply that must not change anything, with a name for the failure messages. The array case
    // wraps a valid event, which shows that the right content in the wrong shape is refused as
    // well.
    struct Case {
        const char* name;
        BackendReply reply;
    };
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    const Case cases[] = {
        {"500", BackendReply::json(R"({"errorCode":"SERVER"})", 500)},
        {"HTML", BackendReply::text("<html><body>Down for maintenance</body></html>", "text/html")},
        {"a dropped connection", dropped},
        {"an empty object", BackendReply::json("{}")},
        {"an array", BackendReply::json(zovatest::EventRoutes::json(Value(Array{Value(registered())})))},
    };
    storeEvents({registered()});
    auto screen = open(5101);
    // A copy taken before the first bad reply; the cases run on the same screen, so damage done by
    // one would also show in the next.
    const auto sections = screen->sections;
    for (const Case& c : cases) {
        routes.event(5101, c.reply);
        const std::size_t before = detailRequests();
        screen->refreshEventsDetail();
        // Waits until the request is recorded; the settle after it gives the reply time to be
        // handled before the store is read.
        ASSERT_TRUE(settleUntil([&] { return detailRequests() > before; })) << c.name;
        settle();
        auto stored = storedEvent(5101);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->status(), std::string("registered")) << c.name;
        // Both sessions must survive, so a reply that kept the event but emptied its parts would
        // be noticed.
        EXPECT_EQ(stored->sessions().count(), 2u) << c.name;
        ASSERT_TRUE(screen->event) << c.name;
        EXPECT_EQ(screen->event->eventID(), 5101) << c.name;
        EXPECT_EQ(screen->sections, sections) << c.name;
    }
}

TEST_F(EventDetailRefreshTest, PullingDownAsksForEveryEventAndEndsRefreshing) {
    storeEvents({registered(), eventWith(5102, "Virtual", "invited", sessionsOf(51020, 1))});
    auto screen = open(5101);
    // Opening the screen has already made requests; clearing them lets the check below expect
    // exactly one list request.
    backend().clearRequests();
    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.pullToRefresh(screen->collectionView())) << lists.lastFailure();
    ASSERT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing(); }));
    auto listed = requestsTo("/events/list");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].query, "eventScope=DETAILS&");
    ASSERT_TRUE(screen->event);

    // The list no longer holds the event: it is gone from the store and from the screen, the
    // toolbar hides and the sections fall back to the first list.
    routes.listEvents(Array{Value(eventWith(5102, "Virtual", "invited", sessionsOf(51020, 1)))});
    // Shown by hand, because a registered event has no toolbar of its own. Without this the later
    // check that it is hidden would pass without any work by the screen.
    navigation->setToolbarHidden(false, false);
    ASSERT_TRUE(lists.pullToRefresh(screen->collectionView())) << lists.lastFailure();
    // Waits for the event to be gone as well, since the end of refreshing alone does not show that
    // the removal has reached the screen.
    ASSERT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing() && !screen->event; }));
    EXPECT_FALSE(storedEvent(5101));
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_EQ(screen->sections, (std::vector<Kind>{Kind::banner, Kind::image, Kind::join, Kind::description, Kind::schedule,
                                                    Kind::instruction, Kind::map, Kind::unregister}));
}

// A screen let go before the answers came is not touched (the sanitizers watch the rest).
TEST_F(EventDetailRefreshTest, AScreenClosedBeforeTheAnswerIsLeftAlone) {
    storeEvents({registered()});
    auto screen = open(5101);
    std::weak_ptr<EventDetailCollectionViewController> watched = screen;
    auto slowDetails = BackendReply::json(zovatest::EventRoutes::json(Value(registered())));
    // Half a second keeps the answer back until the screen has been let go. It must stay well
    // below the 1.5 seconds waited at the end, or the answer would land after the checks.
    slowDetails.delaySeconds = 0.5;
    routes.event(5101, slowDetails);
    auto slowList = BackendReply::json(zovatest::EventRoutes::json(Value(Dictionary{{"events", Array{Value(registered())}}})));
    slowList.delaySeconds = 0.5;
    routes.list(slowList);
    const std::size_t details = detailRequests();
    const std::size_t lists = requestsTo("/events/list").size();
    // Both requests have to start while the screen is still held; the pop and the reset then drop
    // the stack's and the test's references.
    screen->refreshEventsDetail();
    screen->refreshAllEvents();
    navigation->popToRootViewController(false);
    screen.reset();
    settle();
    EXPECT_TRUE(watched.expired()) << "the requests do not hold the screen";
    // Both requests must have gone out even though the screen is gone. The wait after this has a
    // condition that is never true, so it runs for its full time and its result is ignored.
    ASSERT_TRUE(settleUntil([&] { return detailRequests() > details && requestsTo("/events/list").size() > lists; }));
    // The answers land after the requests were recorded.
    (void)settleUntil([] { return false; }, 1.5);
    // The late answer carries the same registered event, so the store must still hold it with that
    // status.
    EXPECT_EQ(storedEvent(5101)->status(), std::string("registered"));
    settle();
}

}  // namespace
}  // namespace eventdetailtest
