// The schedule's rows and headers as the learner sees and hears them: titles, the date line with
// its place, the red dot by event status and kind, the completed and no-show marks, the spoken
// text, the day headers in the device's locale; coming back shows changed marks from the same
// days; a reused row keeps nothing of the session it showed before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "tests/Zova/events/ui/schedule/ScheduleTestSupport.hpp"

namespace scheduletest {
namespace {

using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// Monday 20 July 2026, 09:00 in New York.
constexpr std::int64_t Monday9 = Now + 5 * Day - 3 * Hour;

// The argument sets isPassed and isCompleted together, so despite the name `true` yields a
// finished quiz. The quiz sits under preWork, and the result is the whole assessments value of a
// course.
Dictionary openQuiz(bool passed) {
    return Dictionary{{"preWork", Array{Value(Dictionary{{"type", "QUIZ"},
                                                         {"assessmentID", 71},
                                                         {"principalAssessmentID", 71},
                                                         {"title", "Range check"},
                                                         {"isPassed", passed},
                                                         {"isCompleted", passed}})}}};
}

// Completion and the quiz are set independently: `completed` marks the course itself, and an empty
// `quizPassed` leaves the assessments as courseJSON made them.
Dictionary courseWith(std::int64_t id, bool completed, std::optional<bool> quizPassed) {
    auto course = eventtest::courseJSON(id);
    course.set("isCompleted", completed);
    if (quizPassed) course.set("assessments", openQuiz(*quizPassed));
    return course;
}

// The fixture reduces an event to one session, so a test can vary status, type and course and read
// the result from row {0, 0}.
class ScheduleRowsTest : public ScheduleTest {
protected:
    // One event of one session on Monday 9:00-10:00 in "Room 4" with the course given.
    std::shared_ptr<zova::NUVTrainingEvent> oneSessionEvent(std::int64_t id, std::optional<std::string> status, const char* type,
                                                            std::optional<Dictionary> course) {
        // The session id is the event id times ten plus one, so event 9101 gets session 91011 and
        // different event ids don't collide.
        auto session = eventtest::sessionJSON(id * 10 + 1, Monday9);
        session.set("title", "Opening walk");
        session.set("location", "Room 4");
        if (course) session.set("course", *course);
        auto json = eventtest::eventJSON(id, status.value_or(""), Monday9);
        // An absent status is tested as a missing key, not as an empty string. The empty value
        // passed to eventJSON only fills the argument and is removed here.
        if (!status) json.erase("status");
        json.set("type", type);
        json.set("sessions", Array{Value(session)});
        return stored(json);
    }
};

TEST_F(ScheduleRowsTest, TheRedDotShowsOpenCourseWorkOnlyOutsideInvitationsAndChallenges) {
    // In these cases an empty `status` removes the key from the event, and an empty `course`
    // stores the session without one.
    struct Case {
        const char* name;
        std::optional<std::string> status;
        const char* type;
        std::optional<Dictionary> course;
        bool dot;
    };
    // The first two rows show the dot. Each later row changes what should hide it: the invitation,
    // the missing status, the challenge type, the passed quiz or the absent course. All the
    // courses are incomplete, so the passed quiz alone clears the dot in its row.
    const std::vector<Case> cases{
        {"registered classroom, quiz open", std::string("Registered"), "Classroom", courseWith(31, false, false), true},
        {"attended in store, quiz open", std::string("Attended"), "In Store", courseWith(32, false, false), true},
        {"invited, quiz open", std::string("Invited"), "Classroom", courseWith(33, false, false), false},
        {"no status reads as invited", std::nullopt, "Classroom", courseWith(34, false, false), false},
        {"challenge, quiz open", std::string("Registered"), "Challenge", courseWith(35, false, false), false},
        {"registered, quiz passed", std::string("Registered"), "Classroom", courseWith(36, false, true), false},
        {"registered, no course", std::string("Registered"), "Classroom", std::nullopt, false},
    };
    std::int64_t id = 9100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The id goes up before use, so the seven cases store events 9101 to 9107 side by side
        // without overwriting one another.
        auto screen = showSchedule(oneSessionEvent(++id, c.status, c.type, c.course));
        ASSERT_TRUE(screen);
        auto cell = row(screen, {0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(isVisible(cell->redDotView()), c.dot);
        // The dot is only a colour on screen, so the spoken text must name the open work in
        // exactly the cases where the dot is visible.
        const bool spokenDot = cell->accessibilityText().find(text(ScheduleCell::CourseWorkOpenKey)) != std::string::npos;
        EXPECT_EQ(spokenDot, c.dot) << cell->accessibilityText();
    }
}

TEST_F(ScheduleRowsTest, TitlesAndDateLinesFallBackWithoutKeepingAnotherRowsText) {
    auto titled = eventtest::sessionJSON(9211, Monday9);
    titled.set("title", "Opening walk");
    titled.set("location", "Room 4");
    // This session has no title and no place: the title comes from the course, and the date line
    // ends after the time with no dash.
    auto courseTitled = eventtest::sessionJSON(9212, Monday9 + Hour);
    courseTitled.erase("title");
    courseTitled.set("course", eventtest::courseJSON(52));
    // Without an end there is no time range, so the date line holds the place alone, without a
    // leading dash. The title is still the one sessionJSON gives, "Session 9213".
    auto noEnd = eventtest::sessionJSON(9213, Monday9 + 2 * Hour);
    noEnd.erase("endDateTime");
    noEnd.set("location", "Sales floor");
    // With no title, course, end or place there is nothing to fall back to, so both labels must be
    // empty.
    auto bare = eventtest::sessionJSON(9214, Monday9 + 3 * Hour);
    bare.erase("title");
    bare.erase("endDateTime");
    auto json = eventtest::eventJSON(9201, "Registered", Monday9);
    json.set("sessions", Array{Value(titled), Value(courseTitled), Value(noEnd), Value(bare)});
    auto event = stored(json);
    ASSERT_TRUE(event);
    auto screen = showSchedule(event);
    ASSERT_TRUE(screen);
    // The starts are 9:00, 10:00, 11:00 and 12:00 on one New York day, so a single day holds them
    // in the order of the expected table and one index serves both.
    ASSERT_EQ(screen->arrayOfDays().size(), 1u);
    const auto& sessions = screen->arrayOfDays()[0];
    ASSERT_EQ(sessions.size(), 4u);

    struct Expected {
        std::string title, date;
    };
    const std::vector<Expected> expected{
        {"Opening walk", "9:00\u2009\u2013\u200910:00\u202fAM \u2014 Room 4"},
        {"Course 52", "10:00\u2009\u2013\u200911:00\u202fAM"},
        {"Session 9213", "Sales floor"},
        {"", ""},
    };
    // One row shows each session in turn: what the previous session put there never stays.
    auto cell = ScheduleCell::loadFromLayout();
    ASSERT_TRUE(cell);
    // The order makes stale text visible: the course-titled session follows one with a place, and
    // the bare session comes last, after "Sales floor", where anything left over would show in an
    // empty label.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(i);
        screen->configureCell(*cell, *sessions[i]);
        EXPECT_EQ(labelText(cell->titleLabel()), expected[i].title);
        EXPECT_EQ(labelText(cell->dateLabel()), expected[i].date);
        // The same index is also read from the list's own row, so the check covers the normal path
        // as well as the direct call to configureCell.
        auto shownRow = row(screen, {0, i});
        ASSERT_TRUE(shownRow);
        EXPECT_EQ(labelText(shownRow->dateLabel()), expected[i].date) << "as the list shows it";
    }
}

TEST_F(ScheduleRowsTest, CompletedAndNoShowMarksAndTheSpokenText) {
    struct Case {
        const char* name;
        const char* status;
        bool courseCompleted;
        bool completedMark;
        bool noShowMark;
        std::string spoken;
    };
    const std::string interval = "9:00\u2009\u2013\u200910:00\u202fAM \u2014 Room 4";
    // The spoken text joins title, date line and mark with commas. The third case has no mark and
    // must end after the date line, with no trailing comma.
    const std::vector<Case> cases{
        {"completed", "Attended", true, true, false, "Opening walk, " + interval + ", " + text(ScheduleCell::CompletedKey)},
        {"no show", "No Show", false, false, true, "Opening walk, " + interval + ", " + text(ScheduleCell::NoShowKey)},
        {"registered, not done", "Registered", false, false, false, "Opening walk, " + interval},
    };
    std::int64_t id = 9300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // No quiz is set in these courses, so that open course work doesn't add its own words to
        // the spoken text compared below.
        auto screen = showSchedule(oneSessionEvent(id, std::string(c.status), "Classroom", courseWith(id * 10, c.courseCompleted, std::nullopt)));
        ASSERT_TRUE(screen);
        auto cell = row(screen, {0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(isVisible(cell->completionStatusLabel()), c.completedMark);
        EXPECT_EQ(isVisible(cell->completionCheckMark()), c.completedMark);
        EXPECT_EQ(isVisible(cell->eventStatusButton()), c.noShowMark);
        // The stack has to hide as a whole when both marks are hidden, as in the third case, and
        // not just have its children hidden.
        EXPECT_EQ(isVisible(cell->statusStackView()), c.completedMark || c.noShowMark) << "an empty status line takes no room";
        // Both texts are checked in every case, even where the mark is hidden: the wording stays
        // in place and only visibility changes with the session.
        EXPECT_EQ(labelText(cell->completionStatusLabel()), text(ScheduleCell::CompletedKey));
        EXPECT_EQ(cell->eventStatusButton()->currentTitle(), text(ScheduleCell::NoShowKey));
        EXPECT_TRUE(cell->isAccessibilityElement());
        EXPECT_EQ(cell->accessibilityLabel(), c.spoken);
        // The name a learner would say to pick the row is the title alone, without the date line
        // or the mark.
        EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Opening walk"});
        EXPECT_EQ(cell->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
        // The search compares pointers, so the cell itself must be among the list's elements. The
        // cast only matches the element type of that vector.
        const auto elements = platform::Accessibility::elements(*screen->listView());
        EXPECT_NE(std::find(elements.begin(), elements.end(), std::static_pointer_cast<platform::View>(cell)), elements.end())
            << "the row is read as one element";
    }
}

TEST_F(ScheduleRowsTest, DayHeadersAreBoldAndFollowTheDevicesLocale) {
    struct Case {
        const char* locale;
        std::vector<std::string> headers;
    };
    const std::vector<Case> cases{
        {"en_US", {"Monday, Jul 20, 2026", "Wednesday, Jul 22, 2026"}},
        {"de_DE", {"Montag, 20. Juli 2026", "Mittwoch, 22. Juli 2026"}},
    };
    auto monday = eventtest::sessionJSON(9401, Monday9);
    // Two days and one hour after Monday 9:00 is Wednesday 10:00. It is stored ahead of Monday
    // below, so the headers also show that the days are sorted.
    auto wednesday = eventtest::sessionJSON(9402, Monday9 + 2 * Day + Hour);
    auto json = eventtest::eventJSON(9400, "Registered", Monday9);
    json.set("sessions", Array{Value(wednesday), Value(monday)});
    auto event = stored(json);
    ASSERT_TRUE(event);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale is set globally and before the screen is built, so the headers are formatted
        // with it. The same stored event serves both locales.
        platform::Locale::setCurrent(c.locale);
        auto screen = showSchedule(event);
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->listView()->numberOfSections(), c.headers.size());
        for (std::size_t section = 0; section < c.headers.size(); ++section) EXPECT_EQ(headerText(screen, section), c.headers[section]);
        auto header = std::dynamic_pointer_cast<zova::DateSectionHeaderView>(screen->listView()->headerView(0));
        ASSERT_TRUE(header);
        const auto font = header->headerLabel()->font();
        EXPECT_EQ(font.weight(), platform::FontWeight::Bold);
        // The expected size is taken from the font library at the Large category and not written
        // as a number, so it ties the header to the Title2 style.
        EXPECT_EQ(font.pointSize(), platform::Font::preferredFont(platform::TextStyle::Title2, platform::ContentSizeCategory::Large).pointSize());
    }
    // This puts the locale back for whatever runs later, and gives the text size check a new
    // screen that starts at the normal size.
    platform::Locale::setCurrent("en_US");
    auto screen = showSchedule(event);
    ASSERT_TRUE(screen);
    // The category changes while the screen is already showing, so the header has to react to the
    // change and not just read the size when it is created. The header view is fetched again
    // afterwards.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    auto header = std::dynamic_pointer_cast<zova::DateSectionHeaderView>(screen->listView()->headerView(0));
    ASSERT_TRUE(header);
    EXPECT_GT(header->headerLabel()->font().pointSize(),
              platform::Font::preferredFont(platform::TextStyle::Title2, platform::ContentSizeCategory::Large).pointSize())
        << "the header follows the text size";
}

TEST_F(ScheduleRowsTest, ComingBackShowsChangedMarksFromTheSameDays) {
    auto first = eventtest::sessionJSON(9501, Monday9);
    first.set("title", "Opening walk");
    first.set("course", courseWith(95, false, false));
    auto json = eventtest::eventJSON(9500, "Registered", Monday9);
    json.set("sessions", Array{Value(first)});
    auto event = stored(json);
    ASSERT_TRUE(event);
    auto screen = showSchedule(event);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem()->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
    auto cell = row(screen, {0, 0});
    ASSERT_TRUE(cell);
    // This is the state before the visit: the quiz is open and the course incomplete, so the dot
    // shows and the check mark doesn't. The end of the test expects the reverse.
    EXPECT_TRUE(isVisible(cell->redDotView()));
    EXPECT_FALSE(isVisible(cell->completionCheckMark()));

    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectRow(screen->listView(), "Opening walk")) << lists.lastFailure();
    driver->settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    // While the session is open its work gets done and the event gains a session.
    const auto shownSession = screen->arrayOfDays()[0][0];
    auto course = shownSession->course();
    ASSERT_TRUE(course);
    // Two changes are needed because the two marks have different sources: passing the quiz
    // removes the dot, and completing the course brings the check mark.
    course->setAssessments(Value(openQuiz(true)));
    course->setIsCompleted(true);
    auto added = main()->insert<zova::NUVTrainingSession>();
    added->setSessionID(9502);
    added->setTitle(std::string("Added later"));
    // Tuesday has no session yet, so a rebuilt schedule would gain a second day. The count of one
    // after coming back therefore shows that the days were kept.
    added->setStartDate(Monday9 + Day);
    added->setEvent(event);
    ASSERT_TRUE(main()->save());

    (void)navigation->popViewController(false);
    driver->settle();
    ASSERT_EQ(screen->arrayOfDays().size(), 1u) << "the days are not built again";
    // This compares pointers: the row is redrawn from the same session object, whose course was
    // changed above.
    EXPECT_EQ(screen->arrayOfDays()[0][0], shownSession);
    EXPECT_EQ(screen->listView()->numberOfSections(), 1u);
    // The row is looked up again, because the list may show a different cell after the return than
    // the one held before.
    cell = row(screen, {0, 0});
    ASSERT_TRUE(cell);
    EXPECT_FALSE(isVisible(cell->redDotView()));
    EXPECT_TRUE(isVisible(cell->completionCheckMark()));
    EXPECT_TRUE(isVisible(cell->completionStatusLabel()));
}

TEST_F(ScheduleRowsTest, AnEventWhoseSessionsAllLackAStartShowsNoDays) {
    auto undated = eventtest::sessionJSON(9601);
    undated.erase("startDateTime");
    auto json = eventtest::eventJSON(9600, "Registered", Monday9);
    json.set("sessions", Array{Value(undated)});
    // The event is registered and does have a session, so the empty result comes from the missing
    // start and not from the status or an empty event.
    auto screen = showSchedule(stored(json));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->arrayOfDays().empty());
    EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
}

TEST_F(ScheduleRowsTest, OutsideANavigationControllerARowOpensNothing) {
    auto json = eventtest::eventJSON(9700, "Registered", Monday9);
    json.set("sessions", Array{Value(eventtest::sessionJSON(9701, Monday9))});
    // The screen comes straight from the hook and not from showSchedule, because it must become
    // the window's root with no navigation controller around it.
    auto screen = std::dynamic_pointer_cast<EventScheduleViewController>(zova::ContentScreenHooks::makeEventSchedule(stored(json)));
    ASSERT_TRUE(screen);
    window->setRootViewController(screen);
    driver->runUntilIdle();
    // The row's action is called directly, so the test exercises only what opening does when there
    // is no controller to push onto.
    screen->openSession({0, 0});
    driver->settle();
    // Both ways of leaving the screen are ruled out: the root wasn't replaced and nothing was
    // presented over it.
    EXPECT_EQ(window->rootViewController(), screen);
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
}  // namespace scheduletest
