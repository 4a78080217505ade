// The older course detail's rows (which kinds, in which order, counted and dimmed by the event's
// status), what the segues hand over, the first appearance's metrics, the refresh on coming back
// and the calendar's outcomes.
#include <gtest/gtest.h>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/testing/CalendarEditDriver.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListViewController.hpp"
#include "Zova/events/ui/coursedetail/NUVTrainingCourseCell.hpp"
#include "tests/Zova/events/ui/coursedetail/CourseDetailTestSupport.hpp"

namespace coursedetailtest {
namespace {

using zova::CourseMaterialType;
using zova::NUVTrainingCourseCell;

// Looks the cell up in section 0 and casts it, so a cell of another class comes back null and the
// callers assert on the result before they dereference it.
std::shared_ptr<NUVTrainingCourseCell> rowAt(const std::shared_ptr<NUVCourseDetailViewController>& screen, std::size_t row) {
    return std::dynamic_pointer_cast<NUVTrainingCourseCell>(screen->listView()->cellForRow(platform::IndexPath::forRow(row, 0)));
}

// Runs one table of cases over the same course content; a case differs from the next just in the
// learner's status, the post-work flags and the showPostQSP switch, so a changed row or count can
// be traced to one of those.
TEST_F(OlderCourseDetailTest, RowsFollowTheKindsOrderAndTheStatusDecidesWhichBlocksShowAndWhetherTheyOpen) {
    // Three entries look like quizzes, yet the Quiz row is expected to count 1: id 4 is dropped
    // because its type is not written in capitals, and id 5 is already completed. The poll is
    // listed first so that the expected order cannot come from the order given.
    const Array pre{Value(assessment("POLL", 1)), Value(assessment("SURVEY", 2)), Value(assessment("QUIZ", 3)),
                    Value(assessment("Quiz", 4)), Value(assessment("QUIZ", 5, true))};
    const Array preResources{Value(resource(601, 1)), Value(resource(602, 2))};
    // When post-work shows, this survey joins the one from the pre-work, which raises the Survey
    // count from 1 to 2; for the invited learner it stands alone and counts 1.
    const Array post{Value(assessment("SURVEY", 11))};
    const Array postResources{Value(resource(611, 1))};
    using K = CourseMaterialType;
    // The lists rows and counts run in parallel and must have the same length, since the loop
    // below indexes both with the same i.
    struct Case {
        const char* name;
        const char* status;
        bool postActive;  // the session's "isActive" and "postResourceActive"
        bool showPostQSP;
        std::vector<K> rows;
        // Compared in order with resourceAssetIds: pre-work ids come first and an open post-work
        // adds 611 after 601 and 602.
        std::vector<std::int64_t> resourceIDs;
        std::vector<std::int64_t> counts;  // per row, for the assessments; resources without records count 0
        // Doubles as the expectation for tapping: 1.0 means the first row opens a screen, 0.4
        // means it must not.
        double alpha;
    } cases[] = {
        {"registered: pre-work, surveys before polls, the lower-case quiz dropped", "registered", false, false,
         {K::Resources, K::Quiz, K::Survey, K::Poll}, {601, 602}, {0, 1, 1, 1}, 1.0},
        {"registered with post-work open: post resources and assessments join", "registered", true, false,
         {K::Resources, K::Quiz, K::Survey, K::Poll}, {601, 602, 611}, {0, 1, 2, 1}, 1.0},
        {"invited: no pre-work, the open post-work dimmed", "invited", true, false, {K::Survey}, {}, {1}, 0.4},
        {"declined: pre-work dimmed", "declined", false, false, {K::Resources, K::Quiz, K::Survey, K::Poll}, {601, 602}, {0, 1, 1, 1}, 0.4},
        {"shown post-work: assessments without the post flag, resources still need it", "registered", false, true,
         {K::Resources, K::Quiz, K::Survey, K::Poll}, {601, 602}, {0, 1, 2, 1}, 1.0},
    };
    // The store lives through the whole table, so each case takes its own ids: the first uses
    // event 8101, session 8111 and course 8121, the last 8105, 8115 and 8125, and no range runs
    // into another.
    std::int64_t id = 8100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        storeEvents({eventWith(id, "Classroom", c.status, Array{sessionWith(id + 10, courseWith(id + 20, pre, preResources, post, postResources), c.postActive)})});
        auto screen = open(id, id + 10, true, c.showPostQSP);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->rowDataSource, c.rows);
        EXPECT_EQ(screen->resourceAssetIds, c.resourceIDs);
        // Has to stop the test on a mismatch, because the loop asks the list for as many rows as
        // the case expects.
        ASSERT_EQ(screen->listView()->numberOfRows(0), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            auto row = rowAt(screen, i);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->courseMaterialType, c.rows[i]);
            EXPECT_EQ(row->titleLabel()->text(), std::optional<std::string>(zova::coursematerial::prerequisitesTitle(c.rows[i])));
            // A count of 0 is shown by hiding the badge, as on the Resources row, so its text is
            // checked just for the other rows.
            EXPECT_EQ(row->count()->isHidden(), c.counts[i] == 0);
            if (c.counts[i]) { EXPECT_EQ(row->count()->text(), std::optional<std::string>(std::to_string(c.counts[i]))); }
            // Compared with a tolerance because 0.4 has no exact binary form.
            EXPECT_NEAR(row->contentView()->alpha(), c.alpha, 1e-6);
        }
        if (!c.rows.empty()) {
            // The depth is taken before the tap so that a push shows as growth. A registered
            // learner's first row must deepen the stack, while an invited learner's dimmed Survey
            // row must leave it as it was.
            const std::size_t before = navigation->viewControllers().size();
            ASSERT_TRUE(driver->tap(rowAt(screen, 0)));
            driver->settle();
            EXPECT_EQ(navigation->viewControllers().size() > before, c.alpha == 1.0) << "dimmed rows open nothing";
        }
        // Drops this case's screen and whatever the tap pushed, so the next case starts from the
        // root again.
        navigation->popToRootViewController(false);
        driver->settle();
    }
}

// Covers two things with one pair of events: how the event's own status reaches the items handed
// on, and what a session without a course leaves of the list.
TEST_F(OlderCourseDetailTest, AClosedEventHandsEveryItemDisabledAndWithoutASessionOrCourseThereAreNoRows) {
    const Array pre{Value(assessment("QUIZ", 1)), Value(assessment("POLL", 2))};
    // Session 8211 keeps postActive at its default false, so the Survey row expected below comes
    // from the attended and closed state and not from the post-work flags. Session 8212 has no
    // course at all.
    Dictionary closed = eventWith(8201, "Classroom", "attended",
                                  Array{sessionWith(8211, courseWith(8221, pre, {}, Array{Value(assessment("SURVEY", 3))})), sessionWith(8212, std::nullopt)});
    // Replaces the "OPEN" that eventWith writes. This is the event's own state, separate from the
    // learner's status "attended".
    closed.set("eventStatus", "CLOSED");
    storeEvents({closed, eventWith(8202, "Classroom", "registered", Array{sessionWith(8213, courseWith(8222, pre, {}))})});
    auto screen = open(8201, 8211, false);
    ASSERT_TRUE(screen);
    // Attended and closed: the post-work assessments show too.
    EXPECT_EQ(screen->rowDataSource, (std::vector<CourseMaterialType>{CourseMaterialType::Quiz, CourseMaterialType::Survey, CourseMaterialType::Poll}));
    // Goes over pointers to the screen's three lists, which avoids copying them; the flag must be
    // present on each item, since the result of find is dereferenced directly.
    for (const auto* list : {&screen->quizzes, &screen->polls, &screen->surveys})
        for (const auto& item : *list) EXPECT_EQ(item.find("isQSPEnabled")->boolValue(), false);
    navigation->popToRootViewController(false);
    auto open8202 = open(8202, 8213, false);
    ASSERT_TRUE(open8202);
    // Guards the front() call that follows, which is undefined on an empty list.
    ASSERT_FALSE(open8202->quizzes.empty());
    // The counterpart to the loop above: event 8202 stays "OPEN" and its quiz is enabled, so the
    // false values there are not just a fixed default.
    EXPECT_EQ(open8202->quizzes.front().find("isQSPEnabled")->boolValue(), true);
    navigation->popToRootViewController(false);
    // The same closed event opened on its second session: without a course the screen still opens,
    // with an empty row source and an empty list.
    auto courseless = open(8201, 8212, false);
    ASSERT_TRUE(courseless);
    EXPECT_TRUE(courseless->rowDataSource.empty());
    EXPECT_EQ(courseless->listView()->numberOfRows(0), 0u);
}

TEST_F(OlderCourseDetailTest, TheResourcesSegueHandsTheResourceIDsDescriptionAndTitle) {
    // The resources are given with positions 2 and 1, so the order by id and the order by position
    // differ and the check on assetIDs can tell them apart.
    storeEvents({eventWith(8301, "Classroom", "registered",
                           Array{sessionWith(8311, courseWith(8321, Array{Value(assessment("QUIZ", 1))}, Array{Value(resource(701, 2)), Value(resource(702, 1))}))})});
    auto screen = open(8301, 8311, false);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->rowDataSource.front(), CourseMaterialType::Resources);
    ASSERT_TRUE(driver->tap(rowAt(screen, 0)));
    driver->settle();
    auto resources = std::dynamic_pointer_cast<zova::NUVCourseResourceListViewController>(navigation->topViewController());
    ASSERT_TRUE(resources);
    // 701 stays ahead of 702 although 702 has the lower displayPosition: the segue hands the ids
    // on without sorting them by position.
    EXPECT_EQ(resources->assetIDs(), (std::optional<std::vector<std::int64_t>>{{701, 702}}));
    EXPECT_EQ(resources->resourcesDescription, std::optional<std::string>(text(NUVCourseDetailViewController::ResourcesDescriptionKey)));
    EXPECT_EQ(resources->navigationItem()->title(), text(NUVCourseDetailViewController::ResourcesTitleKey));
    // The back button takes the session's title here because the screen was opened with
    // singleCourse false; the assessment test below opens with true and gets the event's title
    // instead.
    EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::optional<std::string>("Session 8311"));
}

TEST_F(OlderCourseDetailTest, AnAssessmentRowsSegueHandsTheCourseItsKindsItemsAndTitle) {
    // Quiz 2 sits between surveys 1 and 3, so the handed list shows both that other kinds are
    // filtered out and that the remaining items keep their order.
    storeEvents({eventWith(8351, "Classroom", "registered",
                           Array{sessionWith(8361, courseWith(8371, Array{Value(assessment("SURVEY", 1)), Value(assessment("QUIZ", 2)),
                                                                          Value(assessment("SURVEY", 3))}, {}))})});
    auto screen = open(8351, 8361, true);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->rowDataSource, (std::vector<CourseMaterialType>{CourseMaterialType::Quiz, CourseMaterialType::Survey}));
    // Row 1 is the Survey row, since quizzes come before surveys whatever order the course lists
    // them in.
    ASSERT_TRUE(driver->tap(rowAt(screen, 1)));
    driver->settle();
    auto list = std::dynamic_pointer_cast<zova::NUVCourseQSPListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->course(), screen->session->course());
    EXPECT_EQ(list->navigationItem()->title(), zova::coursematerial::prerequisitesTitle(CourseMaterialType::Survey));
    ASSERT_TRUE(list->dataSource);
    // Collects the ids for a single comparison at the end; an item without an id would appear as
    // -1 and fail it.
    std::vector<std::int64_t> handed;
    for (const auto& item : *list->dataSource) {
        handed.push_back(item.find("assessmentID")->integerValue().value_or(-1));
        EXPECT_EQ(item.find("isQSPEnabled")->boolValue(), true);
    }
    EXPECT_EQ(handed, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::optional<std::string>("Event 8351"));
}

// Walks one screen through four stages that build on each other: first appearance, a return with
// more content, a return with the session gone, and a return with a failing answer. Their order
// matters, as a later stage starts from what the earlier one stored.
TEST_F(OlderCourseDetailTest, TheFirstAppearanceCapturesTheViewAndEachReturnRefreshesFromTheBackEnd) {
    const Array pre{Value(assessment("QUIZ", 1))};
    Dictionary json = eventWith(8401, "Classroom", "registered", Array{sessionWith(8411, courseWith(8421, pre, {}))});
    storeEvents({json});
    auto screen = open(8401, 8411, true);
    ASSERT_TRUE(screen);
    settle();
    auto views = courseViews();
    // Must hold before views[0] is read, and fixes that one opening records one view.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].attributes.find("assetID")->integerValue(), 8421);
    // courseWith derives the principal id by adding 50000 to the course id, so 8421 gives 58421.
    EXPECT_EQ(views[0].attributes.find("principalAssetID")->integerValue(), 58421);
    EXPECT_EQ(views[0].attributes.find("myEventID")->integerValue(), 8401);
    EXPECT_EQ(views[0].attributes.find("status")->textValue(), std::optional<std::string>("IN_PROGRESS"));
    EXPECT_EQ(views[0].attributes.find("sourceType")->textValue(), std::optional<std::string>("COURSE"));
    EXPECT_TRUE(requestsTo("/events/8401").empty()) << "no request on the first appearance";

    // The back end now has a survey too: coming back rebuilds the rows from the store.
    Dictionary grown = eventWith(8401, "Classroom", "registered",
                                 Array{sessionWith(8411, courseWith(8421, Array{Value(assessment("QUIZ", 1)), Value(assessment("SURVEY", 2))}, {}))});
    // Replaces the answer of the event's details route just now, after the first appearance, so
    // the survey can reach the screen through the refresh alone.
    routes.event(8401, BackendReply::json(zovatest::EventRoutes::json(Value(grown))));
    // Covers the screen with an empty controller and uncovers it again. The request count is read
    // after the push has settled, and waiting for exactly one more proves that the return itself
    // asks the back end.
    auto comeBack = [&] {
        navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->settle();
        const auto before = requestsTo("/events/8401").size();
        navigation->popViewController(false);
        EXPECT_TRUE(settleUntil([&] { return requestsTo("/events/8401").size() == before + 1; }));
    };
    const auto shownEvent = screen->event;
    comeBack();
    // The request having arrived does not mean its answer has been stored, so the rows need a wait
    // of their own.
    ASSERT_TRUE(settleUntil([&] { return screen->rowDataSource.size() == 2; }));
    EXPECT_EQ(screen->listView()->numberOfRows(0), 2u);
    EXPECT_EQ(screen->event->managedObjectContext(), main()) << "the main context's copy";
    EXPECT_EQ(screen->session->sessionID(), 8411);
    EXPECT_EQ(courseViews().size(), 1u) << "nothing captured on coming back";

    // The session is gone: no rows, the event's texts stay.
    Dictionary moved = eventWith(8401, "Classroom", "registered", Array{sessionWith(8412, courseWith(8422, pre, {}))});
    // Session 8412 takes the place of 8411, so the session the screen was opened on no longer
    // exists in the refreshed event.
    routes.event(8401, BackendReply::json(zovatest::EventRoutes::json(Value(moved))));
    comeBack();
    ASSERT_TRUE(settleUntil([&] { return !screen->session; }));
    EXPECT_TRUE(screen->event);
    EXPECT_TRUE(screen->rowDataSource.empty());
    EXPECT_EQ(screen->listView()->numberOfRows(0), 0u);
    EXPECT_EQ(screen->courseTitleLabel()->text(), std::optional<std::string>("Event 8401"));

    // A failing back end leaves what the store holds.
    routes.event(8401, BackendReply::json("<html>", 500));
    comeBack();
    // Nothing visible is expected to change, so there is no condition to wait for; settling gives
    // the failed answer time to be handled before the checks.
    settle();
    EXPECT_TRUE(screen->event);
    EXPECT_EQ(screen->courseTitleLabel()->text(), std::optional<std::string>("Event 8401"));
}

// Follows one entry through adding and deleting with full access, then switches the authorization
// on the same screen to check the refusals.
TEST_F(OlderCourseDetailTest, TheCalendarEditorsOutcomesReachTheStoredEventAndRefusedAccessAlerts) {
    // The authorization is static state shared with other tests, hence a reset here as well as at
    // the end.
    platform::CalendarAuthorization::reset();
    platform::CalendarAuthorization::setAuthorizationStatus(platform::CalendarAuthorization::Status::FullAccess);
    storeEvents({eventWith(8501, "Classroom", "registered", Array{sessionWith(8511, courseWith(8521, {}, {}))})});
    auto screen = open(8501, 8511, true);
    ASSERT_TRUE(screen);
    platform::CalendarEditDriver editing(*driver);
    // Reads through a new background context, so an identifier set on the main context's object
    // but not yet saved does not count. performAndWait finishes before the lambda returns, which
    // is what makes writing to the captured local valid.
    auto storedIdentifier = [&] {
        std::optional<std::string> identifier;
        auto fresh = store().newBackgroundContext();
        fresh->performAndWait([&] {
            if (auto stored = NUVTrainingEvent::fetchRequestForEventID(8501, fresh)) identifier = stored->calendarEventIdentifier();
        });
        return identifier;
    };
    EXPECT_EQ(screen->addToCalendarButton()->currentTitle(), std::optional<std::string>(text(NUVCourseDetailViewController::AddToCalendarKey)));
    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    ASSERT_TRUE(editing.editor());
    ASSERT_TRUE(editing.tapAdd()) << editing.lastFailure();
    driver->settle();
    // Waits for the stored value, because closing the editor and saving the identifier need not
    // end in the same turn.
    ASSERT_TRUE(settleUntil([&] { return storedIdentifier().has_value(); }));

    // With an identifier stored, the same button leads to an editor that offers deletion; deleting
    // must clear the identifier again.
    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    ASSERT_TRUE(editing.editor());
    ASSERT_TRUE(editing.tapDelete()) << editing.lastFailure();
    driver->settle();
    ASSERT_TRUE(settleUntil([&] { return !storedIdentifier().has_value(); }));
    EXPECT_FALSE(driver->presented().controller) << "the editor is dismissed";

    // Both refusals must give the same alert with OK as its single action. It is closed in each
    // round so that the next tap reaches the button.
    for (auto refused : {platform::CalendarAuthorization::Status::Denied, platform::CalendarAuthorization::Status::Restricted}) {
        platform::CalendarAuthorization::setAuthorizationStatus(refused);
        ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
        driver->settle();
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        EXPECT_EQ(alert.title, std::optional<std::string>(text(NUVCourseDetailViewController::AccessAlertTitleKey)));
        EXPECT_EQ(alert.message, std::optional<std::string>(text(NUVCourseDetailViewController::AccessAlertMessageKey)));
        EXPECT_EQ(alert.actions, std::vector<std::string>{text(NUVCourseDetailViewController::AlertOKKey)});
        ASSERT_TRUE(driver->tapAlertAction(text(NUVCourseDetailViewController::AlertOKKey)));
        driver->settle();
    }
    platform::CalendarAuthorization::reset();
}

TEST_F(OlderCourseDetailTest, PresentedModallyItHasADoneButtonThatClosesIt) {
    storeEvents({eventWith(8601, "Classroom", "registered", Array{sessionWith(8611, courseWith(8621, {}, {}))})});
    // Builds the screen by hand because open() pushes it, while the close button is expected when
    // the screen is the root of a presented navigation controller.
    auto screen = std::dynamic_pointer_cast<NUVCourseDetailViewController>(zova::NUVStoryboardAdditions::instantiateCourseDetail());
    ASSERT_TRUE(screen);
    // Event and session are set before presenting, as open() does before pushing, so the screen
    // has its content when it first appears.
    screen->event = storedEvent(8601);
    screen->session = sessionOf(screen->event, 8611);
    navigation->present(platform::NavigationController::withRoot(screen), false);
    driver->settle();
    // Must be exactly one, which also makes the front() below valid.
    ASSERT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 1u);
    auto done = screen->navigationItem()->leftBarButtonItems().front();
    EXPECT_EQ(done->title(), text(NUVCourseDetailViewController::CloseKey));
    EXPECT_EQ(done->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem(text(NUVCourseDetailViewController::CloseKey))) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
}  // namespace coursedetailtest
