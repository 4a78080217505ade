/*
 * Runs the stored training-event service against a test store: events go in as JSON replies and
 * come back through the service's fetches, course lookup, marks, deletions and counts. Completions
 * that arrive later are awaited by turning the main run loop, and background writes are waited for
 * with settle or drain before the store is read. The answers depend on who is signed in, so
 * several tests end by signing out, or signing in learner 0, to see the empty answer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace {

using namespace eventtest;
using Service = zova::NUVTrainingEventsPersistentService;

class EventPersistenceTest : public EventStoreTest {
protected:
    // Events of one course each: (id, status, start, end), the course 900 in every session.
    void storeCourseEvents(const std::vector<std::tuple<std::int64_t, std::string, std::int64_t, std::int64_t>>& events) {
        // Session ids are ten times the event id, so event 4 carries session 40, which the course
        // lookup checks. A failed import fails the test, but the assertion returns from this
        // helper only and the calling test runs on.
        Array reply;
        for (const auto& [id, status, start, end] : events) {
            Dictionary event = eventJSON(id, status, start);
            event.set("endDateTime", end);
            Dictionary session = sessionJSON(id * 10);
            session.set("course", courseJSON(900));
            event.set("sessions", Array{session});
            reply.push_back(std::move(event));
        }
        ASSERT_TRUE(importEvents(reply));
    }
    // An absent list and an empty one both give an empty vector, so a test that must tell them
    // apart looks at the optional itself. An event without an id shows up as -1.
    static std::vector<std::int64_t> idsOf(const std::optional<NUVTrainingEvent::Events>& events) {
        std::vector<std::int64_t> IDs;
        if (events)
            for (const auto& event : *events) IDs.push_back(event->eventID().value_or(-1));
        return IDs;
    }
};

TEST_F(EventPersistenceTest, MainThreadCompletionsGetMainContextEventsAndASynchronousFetchCallsBackBeforeItReturns) {
    Dictionary later = eventJSON(2, "registered", Now + 5 * Day);
    // Both start a day from now, so only the title can separate them, and the import order 2, 3, 4
    // differs from the expected 4, 3, 2. "Alpha" comes before "beta" with or without case folding,
    // so this says nothing about case.
    Dictionary sameStartB = eventJSON(3, "registered", Now + Day);
    sameStartB.set("title", "beta");
    Dictionary sameStartA = eventJSON(4, "registered", Now + Day);
    sameStartA.set("title", "Alpha");
    ASSERT_TRUE(importEvents(Array{later, sameStartB, sameStartA}));

    std::optional<NUVTrainingEvent::Events> fetched;
    bool onMain = false;
    Service::fetchEvents([&](const auto& events) {
        fetched = events;
        onMain = platform::isMainThread();
    });
    // The wait ends only on a list: a completion that passed nullopt would leave fetched empty and
    // run into the time limit.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return fetched.has_value(); }, 10));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(idsOf(fetched), (std::vector<std::int64_t>{4, 3, 2})) << "by start, then title";
    for (const auto& event : *fetched) EXPECT_EQ(event->managedObjectContext(), main());

    // Nothing turns the run loop between the call and the check, so only a completion run inside
    // fetchEvent can set this.
    bool called = false;
    Service::fetchEvent(3, true, [&](const NUVTrainingEvent::Event& event) {
        called = true;
        ASSERT_TRUE(event);
        EXPECT_EQ(event->managedObjectContext(), main());
        EXPECT_EQ(event->title(), std::string("beta"));
    });
    EXPECT_TRUE(called) << "a synchronous fetch on main completes before it returns";

    std::atomic<int> viewedCompletions{0};
    Service::markEventViewed(3, true, [&] { ++viewedCompletions; });
    Service::markEventViewed(404, true, [&] { ++viewedCompletions; });
    // The empty block is waited for on the background context so that the marks queued there come
    // first. Without the wait a count of 1 could merely mean that the second mark had not run yet.
    Service::backgroundContext()->performAndWait([] {});
    settle();
    EXPECT_EQ(viewedCompletions, 1) << "an id not stored never completes";
    EXPECT_EQ(event(3)->isViewed(), true);

    EXPECT_TRUE(Service::eventWithID(3, *fetched));
    // The same list that just gave event 3 is passed again, so the different answer comes from the
    // learner id alone.
    signIn(0);
    EXPECT_FALSE(Service::eventWithID(3, *fetched)) << "learner 0";
    signOut();
    // The outer optional says that the completion ran, the inner one what it passed. With a single
    // optional the expected nullopt would look like no callback at all.
    std::optional<std::optional<NUVTrainingEvent::Events>> signedOut;
    Service::fetchEvents([&](const auto& events) { signedOut = events; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return signedOut.has_value(); }, 10));
    EXPECT_FALSE(signedOut->has_value()) << "none without a learner";
}

TEST_F(EventPersistenceTest, TheCoursesEventIsTheRunningOneElseTheNextElseTheFirstEnded) {
    // Events 1 and 2 have ended, 3 is running but declined, and 4 starts tomorrow. With 3 ruled
    // out nothing is running, so the next start wins.
    storeCourseEvents({{1, "registered", Now - Day, Now - Day + Hour},
                       {2, "registered", Now - 2 * Day, Now - 2 * Day + Hour},
                       {3, "declined", Now - Hour, Now + Hour},
                       {4, "registered", Now + Day, Now + Day + Hour}});
    auto [event, session] = Service::applicableSessionForCourse(900);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventID(), 4) << "the next to start; the declined running one is no candidate";
    ASSERT_TRUE(session);
    EXPECT_EQ(session->sessionID(), 40);
    // Ordered by start: two days ago, one day ago, tomorrow. The declined event 3 is left out here
    // as well.
    EXPECT_EQ(idsOf(Service::getApplicableEventForCourseId(900)), (std::vector<std::int64_t>{2, 1, 4}));

    // These join the four events already stored. Event 5 began one hour ago and 6 two hours ago,
    // and both still run, so 6 wins.
    storeCourseEvents({{5, "attending", Now - Hour, Now + Hour}, {6, "registered", Now - 2 * Hour, Now + 2 * Hour}});
    EXPECT_EQ(Service::applicableSessionForCourse(900).first->eventID(), 6) << "of two running, the earlier start";
    // The argument names the ids to keep: 3 to 6 go, leaving two ended events, of which 2 started
    // a day before 1.
    Service::deleteMissingEvents({1, 2});
    EXPECT_EQ(Service::applicableSessionForCourse(900).first->eventID(), 2) << "only ended: the first to start";
    Service::deleteMissingEvents({1});
    EXPECT_EQ(Service::applicableSessionForCourse(900).first->eventID(), 1) << "one candidate, no date test";
    EXPECT_FALSE(Service::applicableSessionForCourse(901).first);
    signOut();
    EXPECT_FALSE(Service::applicableSessionForCourse(900).first);
}

TEST_F(EventPersistenceTest, MarkingACourseCompletedChangesOnlyThatEventsCourse) {
    // Both events hold course 900, each with a course record of its own, so the mark has to match
    // the event id as well as the course id.
    storeCourseEvents({{1, "registered", Now, Now + Hour}, {2, "registered", Now, Now + Hour}});
    Service::markCourseCompletedWithCourseId(900, 2);
    drain();
    // An unset completion flag counts as not completed, so the check holds whether the untouched
    // course stores false or nothing.
    for (const auto& course : all<NUVTrainingCourse>())
        EXPECT_EQ(course->isCompleted().value_or(false), course->eventID() == 2) << *course->eventID();
}

TEST_F(EventPersistenceTest, ForYouListsAndTheUnreadCount) {
    // Events 1 and 2 share status and start. What sets 1 apart is the session added below, whose
    // pre-work quiz is neither passed nor completed, and that keeps it in the active list while 2
    // goes to the past one.
    Dictionary pastWork = eventJSON(1, "registered", Now - 2 * Day);
    Dictionary session = sessionJSON(10);
    Dictionary course = courseJSON(100);
    course.set("assessments", Dictionary{{"preWork", Array{Dictionary{{"type", "QUIZ"}, {"isPassed", false}, {"isCompleted", false}}}}});
    session.set("course", course);
    pastWork.set("sessions", Array{session});
    Dictionary pastDone = eventJSON(2, "registered", Now - 2 * Day);
    Dictionary closed = eventJSON(3, "registered", Now + Day);
    closed.set("eventStatus", "closed");
    Dictionary attending = eventJSON(4, "attending", Now - 30 * Day);
    Dictionary invitedOld = eventJSON(5, "invited", Now - 2 * Day);
    // With its status erased this event is listed as invited, the only one there, since the real
    // invitation 5 started two days ago and counts as past.
    Dictionary noStatus = eventJSON(6, "registered", Now + Day);
    noStatus.erase("status");
    noStatus.set("isViewed", false);
    Dictionary declined = eventJSON(7, "declined", Now + Day);
    declined.set("isViewed", false);
    Dictionary registered = eventJSON(8, "registered", Now + 2 * Day);
    ASSERT_TRUE(importEvents(Array{pastWork, pastDone, closed, attending, invitedOld, noStatus, declined, registered}));

    std::vector<std::int64_t> invited, active, past;
    bool done = false;
    Service::fetchEventsForForYou([&](const auto& i, const auto& a, const auto& p) {
        for (const auto& e : i) invited.push_back(*e->eventID());
        for (const auto& e : a) active.push_back(*e->eventID());
        for (const auto& e : p) past.push_back(*e->eventID());
        // Set last, and true only on the main thread, so a completion on another thread leaves the
        // wait below to time out.
        done = platform::isMainThread();
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_EQ(invited, (std::vector<std::int64_t>{6}));
    EXPECT_EQ(active, (std::vector<std::int64_t>{4, 1, 8})) << "the ended event with work left stays";
    // The closed event 3 and the declined 7 are past although both start tomorrow. By start, 2 and
    // 5 (two days ago) come before 3 and 7.
    EXPECT_EQ(past, (std::vector<std::int64_t>{2, 5, 3, 7}));

    std::vector<std::int64_t> shown;
    std::int64_t total = 0;
    bool any = false;
    Service::fetchForYouEvents([&](const auto& events, std::int64_t count, bool has) {
        for (const auto& e : events) shown.push_back(*e->eventID());
        total = count;
        any = has;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return any; }, 10));
    // Three of the eight are handed on while the count covers them all. Event 4 has the earliest
    // start, but as attending it ranks after the registered 1 and 8 and falls outside the three.
    EXPECT_EQ(shown, (std::vector<std::int64_t>{6, 1, 8})) << "invited, then registered, then the rest";
    EXPECT_EQ(total, 8);

    // Unread: 1 (pending course work) and 6 (not viewed, no status); the declined one never.
    std::optional<std::int64_t> posted;
    // The observer is in place before the post, and the value is read right after it, so the
    // notification has to arrive within the call.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        Service::UnreadCountChangedNotification, nullptr, nullptr, [&](const platform::Notification& n) {
            posted = n.userInfo[Service::UnreadCountUserInfoKey].integerValue();
        });
    Service::postUnreadCountChanged(NUVTrainingEvent::fetchRequestForLearner(main()));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(Service::unreadEventsCount(std::nullopt), 0);
}

TEST_F(EventPersistenceTest, TheBackgroundContextIsMadeOnTheFirstCallWithALearner) {
    Service::useStore(&store());
    signOut();
    EXPECT_FALSE(Service::backgroundContext());
    std::atomic<int> completions{0};
    Service::saveFetchedEvents(Array{eventJSON(1)}, [&] { ++completions; });
    // Read without turning the run loop: with no context the completion runs before
    // saveFetchedEvents returns. The second save below has a context, and its completion is waited
    // for.
    EXPECT_EQ(completions, 1) << "without a context: the import's no-learner path";
    signIn(Learner);
    ASSERT_TRUE(Service::backgroundContext()) << "made now that a learner is signed in";
    Service::saveFetchedEvents(Array{eventJSON(1)}, [&] { ++completions; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return completions == 2; }, 10));
    EXPECT_TRUE(event(1));
}

}  // namespace
