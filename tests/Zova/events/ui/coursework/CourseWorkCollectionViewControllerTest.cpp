// The course-work screen over stored events: sessions grouped by their day in the device zone
// (missing starts first), sessions without open work or items left out, the order of a day's
// items (to do first; kinds in turn; resources by position, else by title, through a sort that is
// defined for that comparison), the rows' marks, the card's top inset measured with the day's
// title, a tapped quiz opening the quiz screen, and the screen rebuilt from the server's answer
// when the learner comes back.

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "tests/Zova/events/ui/coursework/CourseWorkTestSupport.hpp"

namespace courseworktest {
namespace {

using zova::CourseWorkCell;
using zova::CourseWorkCollectionViewController;
using zova::CourseWorkType;
using Items = CourseWorkCollectionViewController::Items;

// The flags are taken as Value so that a case can pass something other than a boolean. For a quiz
// it is isPassed that decides whether it is done; isCompleted is set apart from it to show that it
// does not count.
Dictionary quiz(const std::string& title, std::int64_t id, Value passed, Value completed = Value(false)) {
    return Dictionary{{"type", "QUIZ"}, {"title", title}, {"assessmentID", id}, {"principalAssessmentID", id + 1000},
                      {"isPassed", passed}, {"isCompleted", completed}};
}
// The type is free text, so a kind that the screen does not list can be made too. The IDs are the
// same for every item, and tests tell the items apart by title.
Dictionary assessment(const char* type, const std::string& title, Value completed) {
    return Dictionary{{"type", type}, {"title", title}, {"assessmentID", 1}, {"principalAssessmentID", 1001}, {"isCompleted", completed}};
}
// A resource carries no "type" key. Without a position the key is left out entirely, which is not
// the same as 0: a missing position sends the comparison to the titles.
Dictionary resource(const std::string& title, Value completed, std::optional<std::int64_t> position = std::nullopt) {
    Dictionary item{{"title", title}, {"assetID", 2001}, {"isCompleted", completed}};
    if (position) item.set("displayPosition", *position);
    return item;
}
// The work sits in separate pre-work and post-work blocks, and the screen's type picks the block.
// Post-work resources are always empty here.
Dictionary course(std::int64_t id, Array preAssessments, Array preResources = {}, Array postAssessments = {}) {
    return Dictionary{{"id", id},
                      {"title", "Course " + std::to_string(id)},
                      {"assessments", Dictionary{{"preWork", std::move(preAssessments)}, {"postWork", std::move(postAssessments)}}},
                      {"resources", Dictionary{{"preWork", std::move(preResources)}, {"postWork", Array{}}}}};
}
Dictionary session(std::int64_t id, std::optional<std::int64_t> start, Dictionary taught) {
    Dictionary made{{"id", id}, {"title", "Session " + std::to_string(id)}, {"course", std::move(taught)}};
    // Without a start both times are left out, so the session is undated and does not start at an
    // explicit 0. Times are in milliseconds.
    if (start) {
        made.set("startDateTime", *start);
        made.set("endDateTime", *start + Hour);
    }
    return made;
}
Dictionary eventWith(std::int64_t id, Array sessions, const std::string& status = "Registered") {
    Dictionary made = eventtest::eventJSON(id, status);
    made.set("sessions", std::move(sessions));
    return made;
}

// An item without a text title shows as "?", so it is still counted in the comparison.
std::vector<std::string> titlesOf(const Items& items) {
    std::vector<std::string> titles;
    for (const auto& item : items) titles.push_back(item["title"].textValue().value_or("?"));
    return titles;
}

// 2026-07-18 12:00 in New York.
constexpr std::int64_t Saturday = Now + 3 * Day;

class CourseWorkScreenTest : public CourseWorkTest {
protected:
    std::shared_ptr<CourseWorkCollectionViewController> push(const std::shared_ptr<zova::NUVTrainingEvent>& event,
                                                             CourseWorkType type = CourseWorkType::Pre) {
        // The screen is made through the hook that the rest of the app uses, so this also checks
        // that the hook is connected. The function returns a value, which rules out a fatal
        // assertion; it returns null instead, and the tests assert on that.
        auto screen = std::dynamic_pointer_cast<CourseWorkCollectionViewController>(zova::ContentScreenHooks::makeCourseWork(event, type));
        EXPECT_TRUE(screen) << "the hook makes the screen";
        if (!screen) return nullptr;
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        screen->view()->layoutIfNeeded();
        return screen;
    }
    // Section comes first here, while IndexPath::forItem takes the item first. Null when there is
    // no cell or it is of another class.
    static std::shared_ptr<CourseWorkCell> row(CourseWorkCollectionViewController& screen, std::size_t section, std::size_t item) {
        return std::dynamic_pointer_cast<CourseWorkCell>(screen.gridView()->cellForItem(platform::IndexPath::forItem(item, section)));
    }
    static std::vector<std::string> rowTitles(CourseWorkCollectionViewController& screen, std::size_t section) {
        auto items = screen.itemsForDay(section);
        // A day that does not exist reads as an empty list of titles.
        return items ? titlesOf(*items) : std::vector<std::string>{};
    }
};

// The ordering works on plain items through static functions, so this test needs no screen and no
// store.
TEST(CourseWorkOrderTest, ADaysItemsAreToDoFirstKindsInTurnResourcesByPositionElseTitle) {
    struct Case {
        const char* name;
        Items items;
        std::vector<std::string> expected;
    };
    // Within each part the kinds run survey, quiz, poll, resource. With B at position 2, C at 1
    // and A unplaced, A goes first by title against both, and C precedes B by position. Such a
    // comparison can run in a circle: with C at 1, A at 2 and B unplaced, C precedes A by
    // position, A precedes B by title and B precedes C by title. std::sort requires a consistent
    // order and must not be given it.
    const std::vector<Case> cases = {
        {"kinds in turn, to do before done",
         {resource("R done", true), quiz("Q todo", 1, false), assessment("POLL", "P done", true), assessment("SURVEY", "S done", true),
          resource("R todo", false), assessment("POLL", "P todo", false), quiz("Q done", 2, true), assessment("SURVEY", "S todo", false)},
         {"S todo", "Q todo", "P todo", "R todo", "S done", "Q done", "P done", "R done"}},
        {"a quiz completed but not passed is still to do",
         {quiz("Passed", 1, true), quiz("Tried", 2, false, true)},
         {"Tried", "Passed"}},
        {"no deciding flag, a flag that is no truth value, or another kind: not listed",
         {Dictionary{{"title", "No flag"}, {"assetID", 1}}, resource("Text flag", "true"), assessment("ASSET", "Asset kind", false),
          Dictionary{{"type", "QUIZ"}, {"title", "Quiz without isPassed"}, {"isCompleted", true}}, resource("Kept", false)},
         {"Kept"}},
        {"a resource without position goes by title against the others",
         {resource("B", false, 2), resource("C", false, 1), resource("A", false)},
         {"A", "C", "B"}},
        {"positions that are not whole count as 0",
         {resource("Second", false, 1), Dictionary{{"title", "First"}, {"isCompleted", false}, {"displayPosition", "x"}}},
         {"First", "Second"}},
        {"titles in plain case-sensitive order, equal ones as given",
         {assessment("SURVEY", "apple", false), assessment("SURVEY", "Banana", false),
          Dictionary{{"type", "SURVEY"}, {"title", "Banana"}, {"isCompleted", false}, {"assessmentID", 2}}, assessment("SURVEY", "", false)},
         {"", "Banana", "Banana", "apple"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Items ordered = CourseWorkCollectionViewController::incompleteThenCompleted(each.items);
        EXPECT_EQ(titlesOf(ordered), each.expected);
    }
    // Equal titles keep their order: the first "Banana" has assessment 1.
    const Items surveys = CourseWorkCollectionViewController::orderItemsByKind(cases.back().items, false);
    // The surveys come from the last case in the table, so that case has to stay last. The false
    // asks for the open items, and all four are open. Index 0 is the empty title, which puts the
    // two "Banana" items at 1 and 2.
    ASSERT_EQ(surveys.size(), 4u);
    EXPECT_EQ(surveys[1]["assessmentID"].integerValue(), 1);
    EXPECT_EQ(surveys[2]["assessmentID"].integerValue(), 2);
}

TEST_F(CourseWorkScreenTest, SessionsGroupByTheirDayInTheDeviceZoneMissingStartsFirstAndDaysWithoutOpenWorkAreLeftOut) {
    // Saturday is noon, so session 12 starts at 23:59 that day and session 13 at 00:01 on Sunday.
    // Session 14 has no start and counts as time 0, which sorts it first. Session 15 has only
    // post-work and session 16 an empty course, so six sessions give three days.
    auto event = importEvent(eventWith(
        5101, Array{session(11, Saturday, course(31, Array{quiz("Morning quiz", 1, false)})),
                    session(12, Saturday + 11 * Hour + 59 * 60000, course(32, Array{}, Array{resource("Late reading", false)})),
                    // One minute after midnight in New York: the next day.
                    session(13, Saturday + 12 * Hour + 60000, course(33, Array{assessment("SURVEY", "Next day survey", false)})),
                    session(14, std::nullopt, course(34, Array{assessment("POLL", "Undated poll", false)})),
                    // Only post-work: nothing before the event.
                    session(15, Saturday + 2 * Day, course(35, Array{}, Array{}, Array{quiz("After", 3, false)})),
                    session(16, Saturday + 3 * Day, Dictionary{})}));
    ASSERT_TRUE(event);
    auto screen = push(event);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.EVENT.PREREQUISITES"));
    // Fatal on purpose, since the lines below address the days by index.
    ASSERT_EQ(screen->sessionDays.size(), 3u);
    EXPECT_EQ(screen->gridView()->numberOfSections(), 3u);
    EXPECT_EQ(screen->dayTitle(0), "Wednesday, Dec 31, 1969") << "time 0 in New York";
    EXPECT_EQ(rowTitles(*screen, 0), std::vector<std::string>{"Undated poll"});
    EXPECT_EQ(screen->dayTitle(1), "Saturday, Jul 18, 2026");
    EXPECT_EQ(rowTitles(*screen, 1), (std::vector<std::string>{"Morning quiz", "Late reading"}));
    EXPECT_EQ(screen->dayTitle(2), "Sunday, Jul 19, 2026");
    EXPECT_EQ(rowTitles(*screen, 2), std::vector<std::string>{"Next day survey"});

    // The same sessions in Tokyo: all three fall on the Sunday there.
    platform::TimeZone::setDefault(platform::TimeZone::named("Asia/Tokyo"));
    // The days are worked out when the course work is built, so a new zone shows only after
    // another build. Tokyo is 13 hours ahead of New York in July: noon becomes 01:00 on Sunday,
    // 23:59 becomes 12:59 and 00:01 becomes 13:01.
    screen->buildCourseWork();
    ASSERT_EQ(screen->sessionDays.size(), 2u);
    // Time 0 is 09:00 on the first of January in Tokyo, so the undated session changes its day as
    // well.
    EXPECT_EQ(screen->dayTitle(0), "Thursday, Jan 1, 1970");
    // Within one day the kinds decide and not the start times: the survey of the latest session
    // comes first, then the quiz, then the resource.
    EXPECT_EQ(rowTitles(*screen, 1), (std::vector<std::string>{"Next day survey", "Morning quiz", "Late reading"}));
    // The default zone applies to the whole process, so it is put back for whatever runs next.
    platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));

    // Post-work of a registered event whose sessions have not opened it: no section.
    screen->config.type = CourseWorkType::Post;
    // Session 15 does have an open post-work quiz, so the empty result comes from post-work not
    // being open yet and not from a lack of items.
    screen->buildCourseWork();
    EXPECT_TRUE(screen->sessionDays.empty());
    // No type: no days, and no items either.
    screen->config.type.reset();
    screen->buildCourseWork();
    EXPECT_TRUE(screen->sessionDays.empty());
    // Asking for a day that is not there gives no items at all, not an empty list.
    EXPECT_FALSE(screen->itemsForDay(0));
}

TEST_F(CourseWorkScreenTest, RowsShowCompletionAndPendingMarksAndAClosedEventShowsNoPendingDot) {
    // One open item and two done ones, so both kinds of mark occur in one day. All three fall into
    // a single section, where only the last row lacks its separator.
    const Array sessions{session(11, Saturday, course(31, Array{quiz("Passed quiz", 1, true), assessment("SURVEY", "Open survey", false)},
                                                      Array{resource("Done reading", true, 1)}))};
    struct Case {
        const char* status;
        bool dotsOnOpenItems;
    };
    for (const Case& each : {Case{"Open", true}, Case{"Closed", false}}) {
        SCOPED_TRACE(each.status);
        Dictionary json = eventWith(5101, sessions);
        // This is the event's own status, a separate key from the registration status that
        // eventWith sets.
        json.set("eventStatus", each.status);
        auto screen = push(importEvent(json));
        ASSERT_TRUE(screen);
        // The order is checked first, because the table of rows below is matched to the cells by
        // index.
        ASSERT_EQ(rowTitles(*screen, 0), (std::vector<std::string>{"Open survey", "Passed quiz", "Done reading"}));
        struct Row {
            bool completed;
            bool lastOfDay;
        };
        // The open survey leads, followed by the two done items in the order of their kinds: quiz,
        // then resource.
        const std::vector<Row> rows = {{false, false}, {true, false}, {true, true}};
        for (std::size_t item = 0; item < rows.size(); ++item) {
            SCOPED_TRACE(item);
            auto cell = row(*screen, 0, item);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->subtitleLabel()->isHidden(), !rows[item].completed);
            // The text is there on open rows too; only the visibility of the label tells whether
            // the item is done.
            EXPECT_EQ(cell->subtitleLabel()->text().value_or(""), "Completed");
            EXPECT_EQ(cell->itemCompletionIndicatorView()->isHidden(), !rows[item].completed);
            // The dot needs an open item and an open event. Row 0 shows it for "Open" and hides it
            // for "Closed", while rows 1 and 2 hide it in both cases.
            EXPECT_EQ(cell->pendingItemsIndicatorView()->isHidden(), rows[item].completed || !each.dotsOnOpenItems);
            EXPECT_EQ(cell->separatorLine()->isHidden(), rows[item].lastOfDay);
        }
        // The screen is popped before the next round imports the same event ID with another
        // status.
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(CourseWorkScreenTest, TheCardStartsBelowTheDayHeaderMeasuredWithItsTitle) {
    auto screen = push(importEvent(eventWith(5101, Array{session(11, Saturday, course(31, Array{quiz("Quiz", 1, false)}))}))) ;
    ASSERT_TRUE(screen);
    const auto path = platform::IndexPath::forItem(0, 0);
    // The header is read back from the laid-out grid, so the title and the frame below are those
    // really shown.
    auto header = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(
        screen->gridView()->supplementaryView(platform::GridView::ElementKindSectionHeader, path));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text().value_or(""), "Saturday, Jul 18, 2026");
    EXPECT_TRUE(header->seeAllButton()->isHidden());
    const double measured = screen->headerHeight(0);
    EXPECT_GT(measured, 10.0) << "a header measured with its title has the title's height";
    // The height worked out ahead for the layout has to agree with the header on screen; half a
    // point is allowed for rounding.
    EXPECT_NEAR(measured, header->frame().height(), 0.5);
    auto card = screen->gridView()->collectionViewLayout()->layoutAttributesForDecorationView(
        CourseWorkCollectionViewController::DecorationKind, path);
    ASSERT_TRUE(card);
    // The card is a decoration with a frame of its own. If its top inset were worked out without
    // the title, it would slide under the header or leave a gap.
    EXPECT_NEAR(card->frame().minY(), header->frame().maxY(), 0.5);
    auto cell = row(*screen, 0, 0);
    ASSERT_TRUE(cell);
    // Cells and card share the same left inset, so the rows lie exactly on the card's edge.
    EXPECT_DOUBLE_EQ(cell->frame().minX(), CourseWorkCollectionViewController::CompactInset);
    EXPECT_DOUBLE_EQ(card->frame().minX(), CourseWorkCollectionViewController::CompactInset);
}

TEST_F(CourseWorkScreenTest, AQuizOpensItsScreenAndOnReturnTheServersAnswerMovesItToTheCompletedPart) {
    Dictionary json = eventWith(5101, Array{session(11, Saturday, course(31, Array{quiz("Store quiz", 7, false),
                                                                                    assessment("SURVEY", "Done survey", true)}))});
    auto screen = push(importEvent(json));
    ASSERT_TRUE(screen);
    // The quiz leads only because it is still open; once both are done, the survey comes before it
    // by kind.
    ASSERT_EQ(rowTitles(*screen, 0), (std::vector<std::string>{"Store quiz", "Done survey"}));
    // Cleared so that the counts below cover only leaving the screen and coming back to it.
    backend().clearRequests();

    // The server now has the quiz passed.
    Dictionary passed = eventWith(5101, Array{session(11, Saturday, course(31, Array{quiz("Store quiz", 7, true),
                                                                                      assessment("SURVEY", "Done survey", true)}))});
    // The new answer is in place before the tap, so a request made too early would be counted, and
    // the zero below shows that none was.
    routes().event(5101, BackendReply::json(zovatest::EventRoutes::json(Value(passed))));
    ASSERT_TRUE(driver->tap(row(*screen, 0, 0))) << driver->lastFailure();
    driver->settle();
    auto quizScreen = std::dynamic_pointer_cast<zova::ContentStandInViewController>(navigation->topViewController());
    ASSERT_TRUE(quizScreen) << "the quiz screen is pushed";
    EXPECT_EQ(quizScreen->destination(), zova::ContentScreenHooks::QuizClass);
    EXPECT_EQ(requestsTo("/NUVService/events/5101"), 0u) << "leaving asks nothing";

    // Coming back is what starts the refresh; the test makes no call of its own to the screen.
    navigation->popViewController(false);
    driver->runUntilIdle();
    // The rows shown follow once the screen has rebuilt itself from the stored answer.
    ASSERT_TRUE(waitFor([&] {
        // Each round lays out the window and fetches the cell again. Row 1 held "Done survey"
        // before, so finding "Store quiz" there means that the rebuilt rows have arrived.
        window->layoutIfNeeded();
        auto cell = row(*screen, 0, 1);
        return cell && cell->titleLabel()->text() == std::optional<std::string>("Store quiz");
    }));
    // One return costs one request, even though the screen was rebuilt from its answer.
    EXPECT_EQ(requestsTo("/NUVService/events/5101"), 1u);
    EXPECT_EQ(rowTitles(*screen, 0), (std::vector<std::string>{"Done survey", "Store quiz"}));
    auto moved = row(*screen, 0, 1);
    ASSERT_TRUE(moved);
    // The marks have to follow the order: the row moved to the done part also gains its tick and
    // has no dot.
    EXPECT_FALSE(moved->itemCompletionIndicatorView()->isHidden());
    EXPECT_TRUE(moved->pendingItemsIndicatorView()->isHidden());

    // A reply that loses the event: the screen shows no sections.
    routes().event(5101, BackendReply::json(zovatest::EventRoutes::json(Value(Dictionary{}))));
    // With no IDs to keep, the stored event is deleted. The route already answers with an empty
    // object, so a request cannot bring the event back.
    zova::NUVTrainingEventsPersistentService::deleteMissingEvents({});
    screen->refreshFromStore();
    // The refresh need not be finished when the call returns, so the test waits until the screen
    // has let go of its event before it counts sections.
    ASSERT_TRUE(waitFor([&] { return !screen->config.event; }));
    EXPECT_TRUE(screen->sessionDays.empty());
    EXPECT_EQ(screen->gridView()->numberOfSections(), 0u);
}

TEST_F(CourseWorkScreenTest, TappedItemsWithoutWhatTheyNeedOpenNothing) {
    // A quiz with isPassed but no IDs: the flag is enough to list it, but there is nothing to open
    // it with.
    Dictionary noAssessment{{"type", "QUIZ"}, {"title", "Unnumbered"}, {"isPassed", false}};
    auto screen = push(importEvent(eventWith(5101, Array{session(11, Saturday, course(31, Array{Value(noAssessment)}))})));
    ASSERT_TRUE(screen);
    ASSERT_EQ(rowTitles(*screen, 0), std::vector<std::string>{"Unnumbered"});
    screen->selectItem(platform::IndexPath::forItem(0, 0));
    // An item beyond the end of an existing day, and after it a day that does not exist; both have
    // to be ignored without reading past the lists.
    screen->selectItem(platform::IndexPath::forItem(5, 0));
    screen->selectItem(platform::IndexPath::forItem(0, 9));
    driver->settle();
    // All three calls should leave the screen on top, so one check after the pause covers them
    // together.
    EXPECT_EQ(navigation->topViewController(), screen);
}

}  // namespace
}  // namespace courseworktest
