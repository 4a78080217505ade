/*
 * Checks the rules that events, sessions, courses and venues apply to their stored values: which
 * work is open, who may see or register for what, and which dates, images and texts are shown. The
 * tests build small object graphs in the main context instead of importing JSON, and set just the
 * fields a rule reads. Asset completion comes from separate learner records, which must be saved
 * under the same learner and asset IDs before pending work is counted. Many tests walk a table of
 * cases, so a new status or boundary usually means a new row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace {

using namespace eventtest;

// A graph made on the main context: one event, its sessions with courses, as the import leaves it.
class EventRulesTest : public EventStoreTest {
protected:
    // Passing no value for a status stores none, which the rules treat as a case of its own. The
    // learner ID must equal the one used in recordAssets, because completion is kept per learner.
    std::shared_ptr<NUVTrainingEvent> makeEvent(std::optional<std::string> status, std::optional<std::string> eventStatus = {}) {
        auto event = main()->insert<NUVTrainingEvent>();
        event->setEventID(nextID_++);
        event->setLearnerID(Learner);
        event->setStatus(status);
        event->setEventStatus(eventStatus);
        return event;
    }
    // Each call adds a new session holding one course, so calling it twice gives the event two
    // sessions. A null Value leaves the field unset, which differs from storing an empty list. The
    // two flags land on different objects: postResourceActive on the session, isPostWorkActive on
    // the course.
    std::shared_ptr<NUVTrainingCourse> addCourse(const std::shared_ptr<NUVTrainingEvent>& event, Value resources,
                                                 Value assessments, bool postResourceActive = false,
                                                 bool isPostWorkActive = false) {
        auto session = main()->insert<NUVTrainingSession>();
        session->setSessionID(nextID_++);
        session->setPostResourceActive(postResourceActive);
        event->sessions().add(session);
        auto course = main()->insert<NUVTrainingCourse>();
        course->setCourseID(nextID_++);
        if (!resources.isNull()) course->setResources(resources);
        if (!assessments.isNull()) course->setAssessments(assessments);
        course->setIsPostWorkActive(isPostWorkActive);
        session->setCourse(course);
        return course;
    }
    // The learner's stored state of assets: completed or not.
    void recordAssets(const std::vector<std::pair<std::int64_t, bool>>& states) {
        // An asset left out of the list gets no record at all. That third state, neither completed
        // nor open, is what asset 99 stands for in the tests below.
        for (const auto& [assetID, completed] : states) {
            auto record = main()->insert<zova::NUVLearnAssetUserData>();
            record->setLearnerID(Learner);
            record->setAssetID(assetID);
            record->setIsCompleted(completed);
        }
        store().saveContext(main());
    }
    static Value work(Array pre, Array post) { return Value(Dictionary{{"preWork", std::move(pre)}, {"postWork", std::move(post)}}); }
    // A missing argument leaves its key out instead of storing false. The counting rules tell the
    // two apart, so quiz(false) and quiz(std::nullopt) are different inputs.
    static Value quiz(std::optional<bool> passed, std::optional<bool> completed = std::nullopt) {
        Dictionary item{{"type", "QUIZ"}};
        if (passed) item.set("isPassed", *passed);
        if (completed) item.set("isCompleted", *completed);
        return Value(std::move(item));
    }
    static Value other(const char* type, std::optional<bool> completed) {
        Dictionary item{{"type", type}};
        if (completed) item.set("isCompleted", *completed);
        return Value(std::move(item));
    }
    static Value resource(std::int64_t assetID, double position = 0) {
        return Value(Dictionary{{"assetID", assetID}, {"displayPosition", position}});
    }

    // Events, sessions and courses draw from the same counter, so no two of them in a test share
    // an ID and a mixed-up lookup shows.
    std::int64_t nextID_ = 1;
};

TEST_F(EventRulesTest, CourseWorkViewsCopyTheItemsInTheirOrderAndCountWhatIsOpen) {
    auto event = makeEvent("registered");
    // Display positions run against the stored order on purpose: 30, 10, 20 are stored, but
    // positions 3, 1, 2 sort them to 10, 20, 30. With four assessments ahead of them, the three
    // resources take indexes 4 to 6.
    auto course = addCourse(event, work({resource(30, 3), resource(10, 1), resource(20, 2)}, {resource(40, 0)}),
                            work({quiz(false, true), other("POLL", false), other("SURVEY", std::nullopt), quiz(true)}, {}));
    auto items = course->courseWorkItems(false);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0]["type"], Value("QUIZ")) << "assessments first";
    EXPECT_EQ(items[4]["assetID"], Value(10)) << "then resources by display position";
    EXPECT_EQ(items[6]["assetID"], Value(30));
    // The course ID is added to the copies handed out, so an item can be traced back to its course
    // without changing what is stored.
    for (const auto& item : items) EXPECT_EQ(item["courseID"], Value(*course->courseID()));
    EXPECT_EQ(items[0]["isQSPEnabled"], Value(true));
    EXPECT_FALSE(course->assessments()->dictionary()->find("preWork")->array()->front().dictionary()->contains("courseID"))
        << "the stored items stay as they are";
    // This view spans pre-work and post-work: asset 40 is a post-work resource, but its position 0
    // puts it ahead of the others.
    EXPECT_EQ(course->sortedByDisplayPosition().front()["assetID"], Value(40));
    // Unlike the item views, the ID list keeps the stored order and ignores the display positions.
    EXPECT_EQ(course->resourceAssetIDs(false), (std::vector<std::int64_t>{30, 10, 20}));
    // A quiz not passed and a poll not completed are open; a survey without its flag is not.
    EXPECT_EQ(course->openAssessmentCount(false), 2);
    // Counting "isCompleted" for quizzes too: the quiz marked completed is not, the poll is.
    EXPECT_EQ(course->incompleteAssessmentCount(false), 1);
    // The post-work list is empty, so the pre-work items must not leak into this count.
    EXPECT_EQ(course->openAssessmentCount(true), 0);

    event->setEventStatus("Closed");
    EXPECT_EQ(course->courseWorkAssessments(false).front()["isQSPEnabled"], Value(false));
    EXPECT_FALSE(course->hasPreWorkToDo()) << "a closed event has no work left";

    // One text ID empties the whole result of resourceAssetIDs, whereas courseWorkResourceIDs
    // drops that entry and keeps asset 1. The assessments are an array where a dictionary is
    // expected, and read as none.
    auto odd = addCourse(event, work({resource(1), Value(Dictionary{{"assetID", "2"}})}, {}), Value(Array{}));
    EXPECT_TRUE(odd->resourceAssetIDs(false).empty()) << "an id that is no integer";
    EXPECT_EQ(odd->courseWorkResourceIDs(false), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(odd->courseWorkAssessments(false).empty());
    auto none = addCourse(event, Value(), Value());
    EXPECT_TRUE(none->courseWorkItems(true).empty());
}

TEST_F(EventRulesTest, StatusDecidesAccessAndPostResourcesAndTheLearnersRecordsThePendingWork) {
    recordAssets({{1, false}, {2, true}, {3, false}});
    struct Case {
        std::optional<std::string> status;
        bool accessible;
        bool postResources;  // with "postResourceActive"
    };
    // Access and post-work resources are separate decisions. A cancelled learner keeps access but
    // loses the post resources, a declined one the reverse; waitlisted, invited and missing
    // statuses get neither.
    const Case cases[] = {
        {"registered", true, true},  {"cancelled", true, false},  {"no show", true, true},
        {"attended", true, true},    {"waitlisted", false, false}, {"declined", false, true},
        {"invited", false, false},   {std::nullopt, false, false}, {"attending", true, true},
    };
    for (const Case& c : cases) {
        auto event = makeEvent(c.status);
        // In pre-work only asset 1 is open: asset 2 is completed and asset 99 has no record. In
        // post-work the quiz is not passed, but the course flag is off, so asset 3 alone can make
        // post-work pending.
        auto course = addCourse(event, work({resource(1), resource(2), resource(99)}, {resource(3)}), work({}, {quiz(false)}),
                                true, false);
        auto session = course->session();
        std::string name = c.status.value_or("(none)");
        EXPECT_EQ(course->isAccessible(), c.accessible) << name;
        EXPECT_EQ(session->isPostResourceActive(), c.postResources) << name;
        EXPECT_EQ(zova::NUVTrainingCourse::isPostWorkAvailable(session), c.postResources) << name;
        EXPECT_TRUE(course->hasPreWorkToDo()) << name << ": asset 1 is not completed, whatever the status";
        EXPECT_EQ(course->hasPostWorkToDo(), c.postResources) << name << ": asset 3, through postResourceActive";
    }
    // Post-work assessments count only while the session was active at import.
    auto event = makeEvent("registered");
    // There are no resources here, so the result can change only through the quiz. Setting the
    // course flag turns the answer from false to true although the session flag stays off.
    auto quizOnly = addCourse(event, Value(), work({}, {quiz(false)}), false, false);
    EXPECT_FALSE(quizOnly->hasPostWorkToDo());
    quizOnly->setIsPostWorkActive(true);
    EXPECT_TRUE(quizOnly->hasPostWorkToDo());
    auto unrecorded = addCourse(event, work({resource(99)}, {}), Value());
    EXPECT_FALSE(unrecorded->hasPreWorkToDo()) << "an asset without a record is not counted";
}

TEST_F(EventRulesTest, PendingCountsOfASessionFollowTheStatusAndTheTwoPostFlags) {
    recordAssets({{1, false}, {2, false}, {3, true}});
    // Every call builds a fresh event, so one case cannot influence the next. The method under
    // test returns a number, not a yes or no, and that number includes open pre-work as well as
    // post-work.
    auto pending = [&](std::optional<std::string> status, bool postResourceActive, bool isPostWorkActive,
                       std::optional<std::string> eventStatus = {}) {
        auto event = makeEvent(status, eventStatus);
        auto course = addCourse(event, work({resource(1), resource(3), resource(99)}, {resource(2)}),
                                work({quiz(std::nullopt, false), quiz(std::nullopt, true), other("POLL", std::nullopt)},
                                     {other("SURVEY", false)}),
                                postResourceActive, isPostWorkActive);
        return NUVTrainingEvent::hasIncompletePostWork(*event, *course->session());
    };
    EXPECT_EQ(pending("invited", true, true), 0);
    EXPECT_EQ(pending("waitlisted", true, true), 0);
    EXPECT_EQ(pending("cancelled", true, true), 0);
    EXPECT_EQ(pending(std::nullopt, true, true), 0) << "no status reads as invited";
    // Pre-work gives 2: the quiz with isCompleted false and asset 1. The completed quiz, the poll
    // without a flag, completed asset 3 and unrecorded asset 99 add nothing. The quizzes carry no
    // isPassed, so completion is what counts here.
    EXPECT_EQ(pending("registered", false, false), 2) << "one quiz not completed, asset 1";
    EXPECT_EQ(pending("registered", true, false), 3) << "and post asset 2";
    EXPECT_EQ(pending("registered", false, true), 3) << "and the post survey";
    // Both post flags are off, yet the count is 2 + 1: the pre-work items plus the post survey.
    // The capitals in the event status make no difference.
    EXPECT_EQ(pending("attended", false, false, "CLOSED"), 3) << "attended and closed opens post assessments";
    auto event = makeEvent("registered");
    auto session = main()->insert<NUVTrainingSession>();
    event->sessions().add(session);
    EXPECT_EQ(NUVTrainingEvent::hasIncompletePostWork(*event, *session), 0) << "no course";
}

TEST_F(EventRulesTest, CourseWorkCountsAndTheCreditText) {
    recordAssets({{1, true}, {2, false}});
    useTexts(Dictionary{{"VST.EVENT.CREDITRECEIVED.TEXT", "Credit"}, {"VST.EVENT.NOCREDITRECEIVED.TEXT", "No credit"}});
    auto event = makeEvent("attended");
    // All the work is post-work: two assets, one of them completed, and three assessments, of
    // which one quiz is passed and the survey is still open.
    auto course = addCourse(event, work({}, {resource(1), resource(2)}),
                            work({}, {quiz(true), quiz(false), other("SURVEY", false)}), false, true);
    EXPECT_EQ(event->courseWorkCount(true, true), 2) << "one asset completed, one quiz passed";
    // The first argument selects post-work and the second restricts the count to finished items.
    // Without the restriction this is 2 assets + 3 assessments = 5; the pre-work side has nothing
    // and gives 0.
    EXPECT_EQ(event->courseWorkCount(true, false), 5);
    EXPECT_EQ(event->courseWorkCount(false, false), 0);
    EXPECT_TRUE(event->hasPostWork());
    EXPECT_FALSE(event->hasPreWork());
    EXPECT_FALSE(event->creditStatusText()) << "not closed";
    event->setEventStatus("closed");
    // A closed event does have a credit text, and an unfinished course yields the one for no
    // credit.
    course->setIsCompleted(false);
    EXPECT_EQ(event->creditStatusText(), std::string("No credit"));
    course->setIsCompleted(true);
    // The flag is set and the open work is taken away in the same step, so the new text rests on
    // both together; the test does not tell which of them would be enough.
    course->setResources(std::nullopt);
    course->setAssessments(std::nullopt);
    EXPECT_EQ(event->creditStatusText(), std::string("Credit"));
    EXPECT_TRUE(makeEvent("registered")->isCourseWorkComplete()) << "no sessions";

    auto waitlisted = makeEvent("waitlisted");
    // The same open asset 2 is given to a waitlisted and to a registered learner. Only the status
    // differs, so it alone explains why the first reports no work and the second does.
    addCourse(waitlisted, work({resource(2)}, {}), Value());
    EXPECT_FALSE(waitlisted->hasPreWork());
    EXPECT_FALSE(waitlisted->hasIncompleteCourseWork());
    auto registered = makeEvent("registered");
    addCourse(registered, work({resource(2)}, {}), Value());
    EXPECT_TRUE(registered->hasPreWork());
    EXPECT_TRUE(registered->hasPendingCourseWork(false));
    EXPECT_TRUE(registered->hasIncompleteCourseWork());
    registered->setEventStatus("CLOSED");
    EXPECT_FALSE(registered->hasPendingCourseWork(false)) << "a closed event has no pending pre-work";
}

TEST_F(EventRulesTest, ZonesStartsEndsAndTheJoinWindowInWholeMinutes) {
    auto classroom = makeEvent("registered");
    // Of the types tried here, only a classroom event is shown in its own zone. An unknown zone
    // name falls back to New York, and so do a virtual event with a valid zone and an event
    // without a type.
    classroom->setType("Classroom");
    classroom->setTimezone("Asia/Tokyo");
    EXPECT_EQ(classroom->displayTimeZone().identifier(), "Asia/Tokyo");
    classroom->setTimezone("Mars/Olympus");
    EXPECT_EQ(classroom->displayTimeZone().identifier(), "America/New_York");
    auto virtualEvent = makeEvent("registered");
    virtualEvent->setType("Virtual");
    virtualEvent->setTimezone("Asia/Tokyo");
    EXPECT_EQ(virtualEvent->displayTimeZone().identifier(), "America/New_York");
    EXPECT_EQ(makeEvent("registered")->displayTimeZone().identifier(), "America/New_York") << "no type";

    auto challenge = makeEvent("registered");
    challenge->setType("Challenge");
    // The event's own start is a day before its session's, so the result shows which one was read:
    // the session's for a registered learner, the event's own once the status is invited.
    challenge->setStartDate(Now);
    auto session = main()->insert<NUVTrainingSession>();
    session->setStartDate(Now + Day);
    session->setEndDate(Now + 2 * Day);
    challenge->sessions().add(session);
    EXPECT_EQ(challenge->startDateValue(), Now + Day);
    EXPECT_EQ(challenge->endDateValue(), Now + 2 * Day);
    challenge->setStatus("invited");
    EXPECT_EQ(challenge->startDateValue(), Now);
    challenge->setStatus("declined");
    EXPECT_FALSE(challenge->showsTimeOfDay());

    struct Window {
        std::int64_t startFromNow;  // ms
        std::optional<std::int64_t> endFromNow;
        bool started;
    };
    // The window opens 15 minutes before the start and closes at the end, with the remaining time
    // cut to whole minutes. A start 15:59 away counts as 15 and is open, while 16:00 is not. An
    // end 60 seconds away still leaves one minute, but 59 seconds count as 0 and close the window.
    // Without an end it stays open, even 100 days after the start.
    const Window windows[] = {
        {16 * 60000, 60 * 60000, false},   {15 * 60000, 60 * 60000, true}, {15 * 60000 + 59000, 60 * 60000, true},
        {-60 * 60000, 60000, true},        {-60 * 60000, 0, false},        {-60 * 60000, 59000, false},
        {-100 * Day, std::nullopt, true},  {16 * 60000, std::nullopt, false},
    };
    for (const Window& w : windows) {
        auto event = makeEvent("registered");
        event->setStartDate(Now + w.startFromNow);
        if (w.endFromNow) event->setEndDate(Now + *w.endFromNow);
        // The -1 merely marks a missing end in the failure text; it is not passed to the event.
        EXPECT_EQ(event->hasStarted(), w.started) << w.startFromNow << " / " << w.endFromNow.value_or(-1);
    }
    auto open = makeEvent("registered");
    EXPECT_FALSE(open->hasEnded()) << "no end";
    // The end check works to the millisecond, unlike the join window: an end 1 ms ago is already
    // past.
    open->setEndDate(Now - 1);
    EXPECT_TRUE(open->hasEnded());
}

TEST_F(EventRulesTest, RegistrationStatusSetsImagesAndSessions) {
    struct Case {
        std::optional<std::string> status;
        std::optional<std::string> eventStatus;
        std::int64_t endFromNow;
        bool allowed;
    };
    // Registration is open to invited, incomplete, declined and missing statuses, as long as the
    // event is not closed. An end exactly at Now still allows it, and one millisecond earlier does
    // not.
    const Case cases[] = {
        {"invited", std::nullopt, Day, true},   {"incomplete", std::nullopt, Day, true},
        {std::nullopt, std::nullopt, Day, true}, {"declined", std::nullopt, 0, true},
        {"invited", "CLOSED", Day, false},       {"invited", std::nullopt, -1, false},
        {"waitlisted", std::nullopt, Day, false}, {"registered", std::nullopt, Day, false},
    };
    for (const Case& c : cases) {
        auto event = makeEvent(c.status, c.eventStatus);
        event->setEndDate(Now + c.endFromNow);
        EXPECT_EQ(event->isRegistrationAllowed(), c.allowed) << c.status.value_or("(none)");
    }
    auto invited = makeEvent("invited");
    // Training mode is held by a shared session object, so it must be switched off again or it
    // would block registration in whatever runs next.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    EXPECT_FALSE(invited->isRegistrationAllowed()) << "training mode";
    zova::NUVAppSession::sharedSession().setTrainingMode(false);
    EXPECT_TRUE(invited->isRegistrationAllowed());

    // The event status is matched in any letter case across these checks. A missing learner status
    // counts as enrolled but not as attended, and "attending" passes as registered where
    // "incomplete" does not.
    EXPECT_TRUE(makeEvent("attended", "closed")->isAttendedAndClosed());
    EXPECT_FALSE(makeEvent(std::nullopt, "closed")->isAttendedAndClosed());
    EXPECT_TRUE(makeEvent("attending")->isRegisteredAndOpen());
    EXPECT_FALSE(makeEvent("incomplete")->isRegisteredAndOpen());
    EXPECT_TRUE(makeEvent(std::nullopt)->isEnrolledAndOpen());
    EXPECT_FALSE(makeEvent("registered", "Closed")->isEnrolledAndOpen());

    useTexts(Dictionary{{"VST.EVENT.STOCKIMAGE.URL", "https://stock.example/event.png"}});
    auto old = makeEvent("registered");
    old->setImageURL("https://img.example/own.png");
    // The two end dates lie one millisecond apart, on either side of a fixed cut-off. Before it
    // the stock image replaces even an event's own picture; from the cut-off on the own picture is
    // used, and without one there is none, not the stock image.
    old->setEndDate(1597103999999);
    EXPECT_EQ(old->displayImageURL(), std::string("https://stock.example/event.png"));
    old->setEndDate(1597104000000);
    EXPECT_EQ(old->displayImageURL(), std::string("https://img.example/own.png"));
    old->setImageURL(std::nullopt);
    EXPECT_FALSE(old->displayImageURL());

    auto two = makeEvent("registered");
    two->sessions().add(main()->insert<NUVTrainingSession>());
    EXPECT_TRUE(two->firstSession());
    EXPECT_TRUE(two->shouldShowCourseInfo());
    two->sessions().add(main()->insert<NUVTrainingSession>());
    // firstSession answers only when the event has exactly one session. A second one makes it
    // empty and hides the course info, although sessionsArray still returns both.
    EXPECT_FALSE(two->firstSession());
    EXPECT_FALSE(two->shouldShowCourseInfo());
    EXPECT_EQ(two->sessionsArray()->size(), 2u);
}

TEST_F(EventRulesTest, DateTextsUseTheEventsZoneAndFillTheDownloadedFormatsSafely) {
    // The first format carries %s and %n, which must come out as plain text. Only %@ may be
    // replaced, because a downloaded text handed to a printf-style call could read or write memory
    // through the others.
    useTexts(Dictionary{{"VST.EVENTS.FROMDATE.TITLE", "From %@ %s%n"}, {"VST.EVENTS.TODATE.TITLE", "until %@"}});
    auto event = makeEvent("registered");
    event->setType("Classroom");
    event->setTimezone("Asia/Tokyo");
    // 2026-03-03 10:00 UTC to 2026-03-05 10:00 UTC.
    event->setStartDate(1772532000000);
    event->setEndDate(1772704800000);
    auto range = event->dateRangeText();
    ASSERT_TRUE(range);
    // Tokyo is nine hours ahead of UTC, so 10:00 becomes 19:00. Looking for just "7:00" leaves the
    // rest of the time format open.
    EXPECT_NE(range->find("7:00"), std::string::npos) << *range << ": 19:00 in Tokyo";
    auto fromTo = event->fromToDateText();
    ASSERT_TRUE(fromTo);
    EXPECT_EQ(fromTo->rfind("From Tue, Mar 3, 2026", 0), 0u) << *fromTo;
    EXPECT_NE(fromTo->find("%s%n until Thu, Mar 5, 2026"), std::string::npos) << *fromTo << ": other placeholders stay";
    auto shortRange = event->shortDateRangeText();
    ASSERT_TRUE(shortRange);
    // Neither day number contains "26", so finding it could only mean that the year was printed.
    EXPECT_EQ(shortRange->find("26"), std::string::npos) << *shortRange << ": this year has no year";
    // Moving the end by 365 days puts it in the following year, and then the year has to appear.
    event->setEndDate(1772704800000 + 365 * Day);
    shortRange = event->shortDateRangeText();
    ASSERT_TRUE(shortRange);
    EXPECT_NE(shortRange->find("27"), std::string::npos) << *shortRange;
    event->setEndDate(std::nullopt);
    // Without an end there is no full range, while the short form falls back to the start day
    // alone.
    EXPECT_FALSE(event->dateRangeText());
    EXPECT_EQ(event->shortDateRangeText(), std::string("Mar 3"));
}

TEST_F(EventRulesTest, TheRegistrationLinkOpensTheCheckInPageOfARegisteredLearnerOnly) {
    std::string record = containerPath() + "/opened.txt";
    std::string handler = containerPath() + "/handler.sh";
    // The script appends its first argument as one line. The quotes around $1 keep the "?" and ";"
    // of an address from being interpreted by the shell, so the recorded line can be compared as a
    // whole.
    std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n";
    ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
    // The app starts the program named in this variable instead of a browser, which lets the test
    // read back what would have been opened. Mode 0700 above makes the script executable.
    ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    auto opened = [&] {
        auto bytes = platform::readFile(record);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    auto registered = makeEvent("registered");
    registered->setRegistrationURL("https://events.example/register");
    registered->openRegistrationLink();
    // A file address takes the place of the check-in page, and the call must not hand it to the
    // handler. Of the four calls in this test two reach the handler, one with the check-in page
    // and one with the registration page.
    registered->setOnlineEventCheckInURL("file:///etc/passwd");
    registered->openRegistrationLink();
    registered->setOnlineEventCheckInURL("https://events.example/check-in?x=1;id");
    registered->openRegistrationLink();
    auto invited = makeEvent("invited");
    invited->setRegistrationURL("https://events.example/register");
    invited->openRegistrationLink();
    auto lineCount = [&] {
        std::string text = opened();
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return lineCount() == 2; }, 10));
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run, but not until both lines have been written.
    unsetenv("ZOVA_URL_HANDLER");
    std::string lines = opened();
    EXPECT_NE(lines.find("https://events.example/check-in?x=1;id\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("https://events.example/register\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("passwd"), std::string::npos) << "only http and https open";
}

TEST_F(EventRulesTest, VenueTextsJoinThePresentPartsInTheirOrder) {
    struct Case {
        std::optional<std::string> name, line1, line2, city, state, country, postal, formatted;
        std::string singleLine, multiLine;
        std::optional<std::string> withName, full;
    };
    // The location text joins the name and the formatted address, which is why "Hall A" appears
    // twice in the first row. On a single line the line breaks of the address become ", ", and a
    // missing address still leaves the separator, as in "HQ, ". The other two texts join the
    // separate parts: a missing part is skipped, but an empty one counts as present, so the empty
    // second line gives "1 Rue, , Lyon".
    const Case cases[] = {
        {"Hall A", {}, {}, "Paris", {}, "France", {}, "Hall A, Paris, France", "Hall A, Hall A, Paris, France",
         "Hall A\nHall A, Paris, France", "Hall A, Paris, France", "Paris, France"},
        {"HQ", {}, {}, {}, {}, {}, {}, "1 Main St\nSpringfield", "HQ, 1 Main St, Springfield", "HQ\n1 Main St\nSpringfield",
         "HQ", std::nullopt},
        {"HQ", {}, {}, {}, {}, {}, {}, {}, "HQ, ", "HQ\n", "HQ", std::nullopt},
        {{}, "1 Rue", "", "Lyon", "Rhône", "France", "69001", {}, "", "", "1 Rue, , Lyon, Rhône, France, 69001",
         "1 Rue, , Lyon, Rhône, France, 69001"},
        {{}, {}, {}, {}, {}, {}, {}, {}, "", "", std::nullopt, std::nullopt},
    };
    auto record = main()->insert<NUVTrainingEventVenue>();
    ASSERT_TRUE(record);
    auto& venue = *record;
    for (const Case& c : cases) {
        // One record serves all rows, so every field is set in each round, missing ones included.
        // Skipping a setter would let a value from the previous row show through.
        venue.setVenueName(c.name);
        venue.setAddressLine1(c.line1);
        venue.setAddressLine2(c.line2);
        venue.setCity(c.city);
        venue.setState(c.state);
        venue.setCountry(c.country);
        venue.setPostalcode(c.postal);
        venue.setFormattedAddress(c.formatted);
        EXPECT_EQ(venue.locationText(true), c.singleLine);
        EXPECT_EQ(venue.locationText(false), c.multiLine);
        EXPECT_EQ(venue.addressTextWithName(false), c.withName);
        EXPECT_EQ(venue.fullAddressText(), c.full);
    }
}

TEST(CourseMaterialKinds, SortByRankAndKeepTheirTexts) {
    using zova::CourseMaterialType;
    // The kinds start in an order that differs from the expected one, so the ranks have to do the
    // sorting. The raw texts do not share one letter case: "resource" is lower case and "SURVEY"
    // upper case.
    std::vector<CourseMaterialType> kinds{CourseMaterialType::Poll, CourseMaterialType::Survey, CourseMaterialType::Quiz,
                                          CourseMaterialType::Resources};
    std::sort(kinds.begin(), kinds.end(), [](auto a, auto b) {
        return zova::coursematerial::displayRank(a) < zova::coursematerial::displayRank(b);
    });
    EXPECT_EQ(kinds, (std::vector<CourseMaterialType>{CourseMaterialType::Resources, CourseMaterialType::Quiz,
                                                       CourseMaterialType::Survey, CourseMaterialType::Poll}));
    EXPECT_EQ(zova::coursematerial::rawValue(CourseMaterialType::Resources), "resource");
    EXPECT_EQ(zova::coursematerial::rawValue(CourseMaterialType::Survey), "SURVEY");
}

}  // namespace
