// The session screen over the real store and the local back end: the header and rows it is opened
// with, the one metrics event of the first appearance, the refresh of every later one (and a
// refresh that lost the session), the stand-in record's screen, the calendar flow with its three
// endings, the options sheet by width, Done only when presented, the event link and the hooks
// that open this screen.
#include <gtest/gtest.h>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/testing/CalendarEditDriver.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "tests/Zova/events/ui/session/SessionScreenTestSupport.hpp"

namespace sessiondetailtest {
namespace {

using Status = platform::CalendarAuthorization::Status;
using Style = platform::ViewController::ModalPresentationStyle;
using eventdetailtest::text;

constexpr std::int64_t EventID = 5101;
constexpr std::int64_t SessionID = 6101;
constexpr std::int64_t CourseID = 7101;

// Event 5101 (a registered challenge, so the header shows the calendar button) with session 6101
// of course 7101: two pre-work resources and a pre-work quiz; the post-work survey only shows with
// showPostQSP.
Dictionary sessionEvent(const std::string& status = "registered") {
    // Two resources and one quiz make three items but two rows in the tests below, because the
    // rows stand for resources and quizzes as groups.
    auto course = courseWith(CourseID, Array{Value(assessment("QUIZ", 8101, true))}, Array{Value(resource(2001, 1, true)), Value(resource(2002, 2))},
                             Array{Value(assessment("SURVEY", 8201))});
    course.set("status", "IN_PROGRESS");
    // Only a portrait address is set and no dark one; the options sheet test relies on this to see
    // the same address used for both.
    course.set("portraitImageUrl", "https://images.zova.example/course-7101.png");
    auto session = sessionWith(SessionID, course);
    // Neither post-work flag: the post-work shows only when asked for or once attended and closed.
    session.set("postResourceActive", false);
    session.set("isActive", false);
    session.set("location", "Training Room 2");
    // The second session, 6102, has an empty course. It is also the one that remains when a test
    // has the server drop session 6101.
    return eventWith(EventID, "Challenge", status, Array{Value(session), Value(sessionWith(6102, courseWith(7102, {}, {})))});
}

class EventSessionDetailViewControllerTest : public SessionScreenTest {
protected:
    // Stores the event again on each call and then looks the session up, so the lookup has a
    // record to find even when a test opens the screen more than once.
    std::shared_ptr<EventSessionDetailViewController> openSession(bool postQSP = false, bool link = true) {
        storeEvents({sessionEvent()});
        return push({storedSession(EventID, SessionID), link, std::nullopt}, postQSP);
    }
    // Gives one entry per section, so the length checks sections and the values check rows: {2, 1}
    // is a first section of two rows and a second of one.
    static std::vector<std::size_t> rowCounts(const std::shared_ptr<EventSessionDetailViewController>& screen) {
        auto table = screen->listView();
        std::vector<std::size_t> rows;
        for (std::size_t s = 0; s < table->numberOfSections(); ++s) rows.push_back(table->numberOfRows(s));
        return rows;
    }
    // Pushes and pops a plain screen: the session screen appears again.
    void comeBack() {
        // Covering the screen and uncovering it again is what triggers a later appearance.
        // Settling after each step lets the first transition finish before the next begins, so the
        // screen really disappears in between.
        navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
        settle();
        navigation->popViewController(false);
        settle();
    }
};

TEST_F(EventSessionDetailViewControllerTest, OpensWithTheHeaderTheCourseRowsAndTheBarButtons) {
    auto screen = openSession();
    ASSERT_TRUE(screen && screen->sessionHeaderView());
    EXPECT_EQ(screen->navigationItem()->title(), text(EventSessionDetailViewController::TitleKey));
    EXPECT_EQ(screen->navigationItem()->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
    EXPECT_EQ(screen->listView()->tableHeaderView(), screen->sessionHeaderView());
    EXPECT_EQ(screen->titleLabel()->text(), "Session 6101") << "the session's title, not the course's";
    ASSERT_TRUE(screen->courseMaterialsDatasource());
    // The data source must hold the same navigation controller that the screen was pushed on.
    EXPECT_EQ(screen->courseMaterialsDatasource()->navigationController(), navigation);
    EXPECT_EQ(rowCounts(screen), (std::vector<std::size_t>{2})) << "resources and quizzes of the pre-work";
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty()) << "pushed: no Done";
    ASSERT_TRUE(screen->moreButtonItem());
    // Comparing the whole list also proves that the More button is the only item on the right.
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems(), (std::vector<std::shared_ptr<platform::BarButtonItem>>{screen->moreButtonItem()}));
    EXPECT_EQ(screen->moreButtonItem()->accessibilityLabel(), text(EventSessionDetailViewController::MoreLabelKey));
    // The header is as tall as its content at the table's width.
    auto header = screen->sessionHeaderView();
    EXPECT_EQ(header->frame().width(), screen->listView()->bounds().width());
    // The expected height comes from fitting the header with its width required and a target
    // height of 0 at low priority, so the content decides how tall it is.
    EXPECT_EQ(header->frame().height(),
              header->systemLayoutSizeFitting({header->frame().width(), 0}, platform::LayoutPriority::Required, 50).height);
}

// For You opens the screen with showPostQSP: the post-work survey shows at once.
TEST_F(EventSessionDetailViewControllerTest, ShowPostQSPReachesTheFirstRows) {
    auto screen = openSession(true);
    ASSERT_TRUE(screen);
    // Both post-work flags of the stored session are off and the learner is only registered, so
    // the second section can come only from the argument.
    EXPECT_EQ(rowCounts(screen), (std::vector<std::size_t>{2, 1}));
}

TEST_F(EventSessionDetailViewControllerTest, PresentedModallyItHasDone) {
    storeEvents({sessionEvent()});
    // The screen is made directly and becomes the root of its own presented navigation controller,
    // since Done depends on being presented and the push helper would give the other case.
    auto screen = EventSessionDetailViewController::make({storedSession(EventID, SessionID), true, std::nullopt});
    navigation->present(platform::NavigationController::withRoot(screen), false);
    settle();
    ASSERT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 1u);
    auto done = screen->navigationItem()->leftBarButtonItems().front();
    EXPECT_EQ(done->title(), text(EventSessionDetailViewController::DoneTitleKey));
    EXPECT_EQ(done->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem(done->title())) << driver->lastFailure();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(EventSessionDetailViewControllerTest, TheFirstAppearanceCapturesOneCourseViewedEvent) {
    const struct {
        const char* name;
        bool principal;
        bool status;
    } cases[] = {{"course with both", true, true}, {"no principal course", false, true}, {"no status", true, false}};
    // Raised before use, so the first case is event 5201 with course 6201, session 52010 and
    // principal 55201. Separate ids keep each case's record and request count apart from the
    // others.
    std::int64_t id = 5200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto course = courseWith(id + 1000, {}, Array{Value(resource(2001, 1))});
        if (c.principal) course.set("principalId", id + 50000);
        else course.erase("principalId");
        if (c.status) course.set("status", "COMPLETED");
        storeEvents({eventWith(id, "Classroom", "registered", Array{Value(sessionWith(id * 10, course))})});
        // Captured events pile up over the cases, so each case counts from here and expects
        // exactly one more.
        const auto before = courseViewedEvents().size();
        auto screen = push({storedSession(id, id * 10), false, std::nullopt});
        ASSERT_TRUE(screen);
        ASSERT_TRUE(settleUntil([&] { return courseViewedEvents().size() > before; }));
        // The wait above ends at the first new event; settling once more gives an unwanted second
        // one time to arrive before the count is checked.
        settle();
        auto events = courseViewedEvents();
        ASSERT_EQ(events.size(), before + 1);
        const auto& attributes = events.back().attributes;
        // A missing key gives nullopt, which differs from 0 and from an empty string. The checks
        // below therefore demand that the attribute is sent even when the course lacks the value.
        auto number = [&](const char* key) { return attributes.find(key) ? attributes.find(key)->integerValue() : std::nullopt; };
        auto word = [&](const char* key) { return attributes.find(key) ? attributes.find(key)->textValue() : std::nullopt; };
        EXPECT_EQ(number("assetID"), id + 1000);
        EXPECT_EQ(number("principalAssetID"), c.principal ? id + 50000 : 0);
        EXPECT_EQ(number("myEventID"), id);
        EXPECT_EQ(word("status"), c.status ? "COMPLETED" : "");
        EXPECT_EQ(word("sourceType"), "COURSE");
        EXPECT_EQ(eventRequests(id), 0u) << "the first appearance asks nothing";
        comeBack();
        settle();
        EXPECT_EQ(courseViewedEvents().size(), before + 1) << "once per screen";
        // Leaves only the root on the stack, so the next case's screen gets a first appearance of
        // its own.
        navigation->popToRootViewController(false);
        settle();
    }
}

// Every later appearance asks for the event once and rebuilds the rows from what the store then
// holds; the header stays as it was configured.
TEST_F(EventSessionDetailViewControllerTest, ALaterAppearanceRefreshesTheRowsFromTheStore) {
    auto screen = openSession();
    ASSERT_TRUE(screen);
    ASSERT_EQ(rowCounts(screen), (std::vector<std::size_t>{2}));
    // Taken after opening, so the later checks count just the requests caused by coming back: one
    // more after the first return, two after the second.
    const auto asked = eventRequests(EventID);

    // The server now has the learner attended and the event closed: the post-work shows too.
    auto changed = sessionEvent("attended");
    changed.set("eventStatus", "CLOSED");
    // The sessions and the first of them are copied out, edited and put back level by level.
    // Changing the copies alone would leave the served event with the old title.
    auto sessions = *changed.find("sessions")->array();
    auto first = *sessions[0].dictionary();
    first.set("title", "Renamed on the server");
    sessions[0] = Value(first);
    changed.set("sessions", sessions);
    routes.event(EventID, BackendReply::json(zovatest::EventRoutes::json(Value(changed))));
    comeBack();
    // The wait is for a second section, which appears once the refreshed event counts as attended
    // and closed.
    ASSERT_TRUE(settleUntil([&] { return rowCounts(screen).size() == 2; })) << rowCounts(screen).size();
    EXPECT_EQ(eventRequests(EventID), asked + 1);
    ASSERT_TRUE(screen->session);
    // The title is changed on the server to tell two things apart: the screen's session holds the
    // new value, while the label still shows what it was given on opening.
    EXPECT_EQ(screen->session->title(), "Renamed on the server");
    EXPECT_EQ(screen->titleLabel()->text(), "Session 6101") << "the header is not rebuilt";

    // A failing server: the store is read all the same and nothing is lost.
    routes.event(EventID, BackendReply::json(R"({"errorCode":"INTERNAL"})", 500));
    comeBack();
    // A failed refresh leaves the rows looking the same, so there is no visible change to wait
    // for. The request count shows that the server was asked, and settling lets the failure be
    // handled before the session and rows are checked.
    ASSERT_TRUE(settleUntil([&] { return eventRequests(EventID) == asked + 2; }));
    settle();
    ASSERT_TRUE(screen->session);
    EXPECT_EQ(rowCounts(screen).size(), 2u);
}

TEST_F(EventSessionDetailViewControllerTest, ARefreshThatLostTheSessionKeepsTheHeader) {
    auto screen = openSession();
    ASSERT_TRUE(screen);
    auto lost = sessionEvent();
    // Same event id, but only session 6102 is left, so looking up 6101 after the refresh finds
    // nothing.
    lost.set("sessions", Array{Value(sessionWith(6102, courseWith(7102, {}, {})))});
    routes.event(EventID, BackendReply::json(zovatest::EventRoutes::json(Value(lost))));
    comeBack();
    // The screen lets go of its session when the refresh cannot find it; the header and the rows
    // built earlier are expected to stay.
    ASSERT_TRUE(settleUntil([&] { return !screen->session; }));
    EXPECT_EQ(screen->titleLabel()->text(), "Session 6101");
    EXPECT_EQ(rowCounts(screen), (std::vector<std::size_t>{2})) << "the table keeps its rows";
    // The More button's action still has to present a sheet without a session, only with no record
    // in it.
    screen->moreOptions();
    settle();
    auto sheet = std::dynamic_pointer_cast<zova::OptionsViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->asset) << "no session, no stand-in: no record";
}

TEST_F(EventSessionDetailViewControllerTest, TheStandInRecordsScreenHasNoRowsMetricsOrRefresh) {
    storeEvents({sessionEvent()});
    // Every field the sheet is later checked for gets its own value, so a mixed-up pair, such as
    // 7301 for the session and 7300 for its principal, would show.
    zova::UnavailableSession course;
    course.title = std::string("Window Displays");
    course.sessionID = 7301;
    course.principalSessionID = 7300;
    course.partNumber = std::string("VM-204");
    course.imageURL = std::string("https://images.zova.example/7301.png");
    course.darkImageURL = std::string("https://images.zova.example/7301-dark.png");
    course.primaryCollectionID = 44;
    // Counted before the screen is pushed, so a request at opening would fail the check as well as
    // one on the return.
    const auto requests = backend().requests().size();
    auto screen = push({nullptr, false, course});
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->courseMaterialsDatasource());
    EXPECT_EQ(screen->listView()->numberOfRows(0), 0u);
    EXPECT_EQ(screen->titleLabel()->text(), "Window Displays");
    comeBack();
    settle();
    EXPECT_EQ(backend().requests().size(), requests) << "no refresh";
    EXPECT_TRUE(courseViewedEvents().empty());

    screen->moreOptions();
    settle();
    auto sheet = std::dynamic_pointer_cast<zova::OptionsViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet && sheet->asset);
    EXPECT_EQ(sheet->asset->assetType, zova::AssetType::Course);
    EXPECT_EQ(sheet->asset->assetID, 7301);
    EXPECT_EQ(sheet->asset->principalAssetID, 7300);
    EXPECT_EQ(sheet->asset->title, "Window Displays");
    EXPECT_EQ(sheet->asset->partNumber, "VM-204");
    EXPECT_EQ(sheet->asset->darkImageURL, "https://images.zova.example/7301-dark.png");
    EXPECT_EQ(sheet->asset->primaryCollectionID, 44);
    EXPECT_FALSE(sheet->asset->asset);
}

TEST_F(EventSessionDetailViewControllerTest, TheOptionsSheetIsHalfHeightWhenCompactAndAPopoverWhenRegular) {
    for (const bool regular : {false, true}) {
        SCOPED_TRACE(regular ? "regular" : "compact");
        // The profile is applied before the screen opens, so the width is already settled when the
        // sheet chooses how to present itself.
        driver->applyProfile(regular ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        // Removes the previous pass's screen, so only one session screen is on the stack.
        navigation->popToRootViewController(false);
        auto screen = openSession();
        ASSERT_TRUE(screen);
        screen->moreOptions();
        settle();
        auto sheet = std::dynamic_pointer_cast<zova::OptionsViewController>(screen->presentedViewController());
        ASSERT_TRUE(sheet && sheet->asset);
        EXPECT_TRUE(sheet->delegate);
        // The course's record under the session's title; no dark address: the portrait one.
        EXPECT_EQ(sheet->asset->assetID, CourseID);
        EXPECT_EQ(sheet->asset->title, "Session 6101");
        EXPECT_EQ(sheet->asset->imageURL, "https://images.zova.example/course-7101.png");
        EXPECT_EQ(sheet->asset->darkImageURL, sheet->asset->imageURL);
        EXPECT_EQ(sheet->asset->partNumber, "PN-7101");
        if (regular) {
            EXPECT_EQ(sheet->modalPresentationStyle(), Style::Popover);
            EXPECT_EQ(sheet->preferredContentSize(), (platform::Size{375, 273}));
            ASSERT_TRUE(sheet->popoverPresentationController());
            // The popover points at the More button, the same item the bar shows.
            EXPECT_EQ(sheet->popoverPresentationController()->barButtonItem(), screen->moreButtonItem());
        } else {
            EXPECT_EQ(sheet->modalPresentationStyle(), Style::Custom);
            EXPECT_TRUE(std::dynamic_pointer_cast<zova::HalfModalPresentationController>(sheet->presentationController()));
        }
        // Closes the sheet through its presenter, so the next pass can change the profile and pop
        // the stack with nothing presented.
        screen->dismiss(false);
        settle();
    }
}

// Calendar: an undetermined permission is asked (granted: the editor; refused: the alert with
// only OK), a refused one shows the alert at once; the editor's three endings store, clear or
// keep the identifier, and close the editor.
TEST_F(EventSessionDetailViewControllerTest, TheCalendarButtonAsksAndPresentsTheEditorOrTheAlert) {
    // An empty decided value leaves the permission undetermined, so the prompt's answer counts. In
    // the decided cases the answer is the opposite of the expected outcome: "granted before" would
    // be denied if asked, and "restricted" would be granted. A needless prompt would therefore
    // change the result as well as the count.
    const struct {
        const char* name;
        std::optional<Status> decided;
        Status answer;
        bool editor;
    } cases[] = {
        {"asked, granted", std::nullopt, Status::FullAccess, true},
        {"asked, refused", std::nullopt, Status::Denied, false},
        {"granted before", Status::FullAccess, Status::Denied, true},
        {"restricted", Status::Restricted, Status::FullAccess, false},
        {"write only", Status::WriteOnly, Status::FullAccess, false},
    };
    auto screen = openSession();
    ASSERT_TRUE(screen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The permission is shared static state, so each case clears what the one before left,
        // then sets the prompt's answer and, where there is one, the earlier decision.
        platform::CalendarAuthorization::reset();
        platform::CalendarAuthorization::setPromptAnswer(c.answer);
        if (c.decided) platform::CalendarAuthorization::setAuthorizationStatus(*c.decided);
        // Read after the reset, so the difference below is the prompts of this case alone: 1 when
        // undetermined, otherwise 0.
        const int prompts = platform::CalendarAuthorization::promptsShown();
        screen->sessionHeaderView()->addToCalendarTapped();
        // The button's work may wait for the permission answer, so the test waits until something
        // is presented before asking whether it is the editor or the alert.
        ASSERT_TRUE(settleUntil([&] { return screen->presentedViewController() != nullptr; }));
        settle();
        EXPECT_EQ(platform::CalendarAuthorization::promptsShown(), prompts + (c.decided ? 0 : 1));
        if (c.editor) {
            auto editor = std::dynamic_pointer_cast<platform::CalendarEntryEditViewController>(screen->presentedViewController());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->entry()->title(), "Event 5101") << "the event's entry, not the session's";
            platform::CalendarEditDriver calendar(*driver);
            // Cancelling closes the editor, so both branches end with nothing presented and the
            // next case can present again.
            ASSERT_TRUE(calendar.tapCancel()) << calendar.lastFailure();
        } else {
            auto alert = driver->alert();
            ASSERT_TRUE(alert.dialog);
            EXPECT_EQ(alert.title, text("NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.TITLE"));
            EXPECT_EQ(alert.message, text("NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.MESSAGE"));
            EXPECT_EQ(alert.actions, std::vector<std::string>{text("NUV.ALERT.OK.TITLE")});
            ASSERT_TRUE(driver->tapAlertAction(text("NUV.ALERT.OK.TITLE"))) << driver->lastFailure();
        }
        settle();
        EXPECT_FALSE(screen->presentedViewController());
    }
}

TEST_F(EventSessionDetailViewControllerTest, TheEditorsEndingsStoreClearOrKeepTheIdentifier) {
    // Full access is granted beforehand, so each press of the button leads straight to the editor.
    platform::CalendarAuthorization::setAuthorizationStatus(Status::FullAccess);
    auto screen = openSession();
    ASSERT_TRUE(screen);
    // Reads through a new background context each time, so the value comes from what was saved and
    // not from objects the screen already holds. performAndWait returns only after the block has
    // run, so the captured identifier is filled in by then. An event that is not found gives
    // nullopt too.
    auto identifierInStore = [&] {
        auto fresh = zova::NUVTrainingEventsPersistentService::store().newBackgroundContext();
        std::optional<std::string> identifier;
        fresh->performAndWait([&] {
            if (auto event = zova::NUVTrainingEvent::fetchRequestForEventID(EventID, fresh)) identifier = event->calendarEventIdentifier();
        });
        return identifier;
    };
    auto openEditor = [&] {
        screen->sessionHeaderView()->addToCalendarTapped();
        EXPECT_TRUE(settleUntil([&] { return screen->presentedViewController() != nullptr; }));
        settle();
    };
    platform::CalendarEditDriver calendar(*driver);

    // The three endings depend on one another: adding creates the identifier, cancelling must keep
    // it, and deleting needs the saved entry to remove.
    openEditor();
    ASSERT_TRUE(calendar.tapAdd()) << calendar.lastFailure();
    // Waiting for a value first also ensures there is one to read when the identifier is
    // dereferenced below.
    ASSERT_TRUE(settleUntil([&] { return identifierInStore().has_value(); }));
    const auto saved = identifierInStore();
    EXPECT_TRUE(platform::CalendarStore::make()->entryWithIdentifier(*saved));
    EXPECT_FALSE(screen->presentedViewController());

    openEditor();
    EXPECT_EQ(calendar.editor()->entry()->identifier(), saved) << "the saved entry is edited again";
    ASSERT_TRUE(calendar.tapCancel()) << calendar.lastFailure();
    settle();
    EXPECT_EQ(identifierInStore(), saved);
    EXPECT_FALSE(screen->presentedViewController());

    openEditor();
    ASSERT_TRUE(calendar.tapDelete()) << calendar.lastFailure();
    // Deleting has to take effect in two places: the event's identifier is cleared in the store,
    // and the entry itself is gone from the calendar.
    ASSERT_TRUE(settleUntil([&] { return !identifierInStore(); }));
    EXPECT_FALSE(platform::CalendarStore::make()->entryWithIdentifier(*saved));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(EventSessionDetailViewControllerTest, TheEventLinkPushesTheEventDetail) {
    storeEvents({eventWith(5301, "Virtual", "waitlisted", Array{Value(sessionWith(53010, courseWith(53011, {}, {})))})});
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "with the link" : "without it");
        // The pass with the link leaves the event detail on top of the session screen, so both are
        // popped before the next one opens.
        navigation->popToRootViewController(false);
        settle();
        auto screen = push({storedSession(5301, 53010), link, std::nullopt});
        ASSERT_TRUE(screen);
        // The link flag shows in the header as whether its callback is set; without the link there
        // is no callback, and the pass ends here.
        EXPECT_EQ(static_cast<bool>(screen->sessionHeaderView()->showEventBlock), link);
        if (!link) continue;
        screen->sessionHeaderView()->showEvent();
        settle();
        auto detail = std::dynamic_pointer_cast<zova::EventDetailCollectionViewController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        ASSERT_TRUE(detail->event);
        EXPECT_EQ(detail->event->eventID(), 5301);
    }
    // Outside a navigation stack the link does nothing.
    auto alone = EventSessionDetailViewController::make({storedSession(5301, 53010), true, std::nullopt});
    // The screen is made the window's root itself, so it has no navigation controller to push onto
    // when its callback runs.
    window->setRootViewController(alone);
    settle();
    alone->sessionHeaderView()->showEvent();
    settle();
    EXPECT_FALSE(alone->presentedViewController());
    // Puts the fixture's navigation controller back in the window in place of the lone screen.
    window->setRootViewController(navigation);
}

// The router's hook and the programs' hook both answer this screen with what they were given.
TEST_F(EventSessionDetailViewControllerTest, BothSessionDetailHooksOpenThisScreen) {
    storeEvents({sessionEvent()});
    zova::installProgramScreenHooks();
    auto session = storedSession(EventID, SessionID);
    zova::UnavailableSession course;
    course.title = std::string("Window Displays");
    // The plus sign turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list needs a single type to loop over.
    for (const auto& make : {+[](const zova::ContentScreenHooks::SessionDetail& d) { return zova::ContentScreenHooks::makeSessionDetail(d); },
                             +[](const zova::ContentScreenHooks::SessionDetail& d) { return zova::NUVProgramScreens::makeSessionDetail(d); }}) {
        auto found = std::dynamic_pointer_cast<EventSessionDetailViewController>(make({session, true, std::nullopt}));
        ASSERT_TRUE(found);
        // Checks that the session given to the hook is the one the screen holds, for either hook.
        EXPECT_EQ(found->session, session);
        EXPECT_TRUE(found->showLinkToEvent);
        auto standIn = std::dynamic_pointer_cast<EventSessionDetailViewController>(make({nullptr, false, course}));
        ASSERT_TRUE(standIn && standIn->unavailableSession);
        EXPECT_EQ(standIn->unavailableSession->title, "Window Displays");
    }
    // The programs' hook is static and would stay installed after this test, so it is cleared
    // here.
    zova::NUVProgramScreens::sessionDetailHook().reset();
}

}  // namespace
}  // namespace sessiondetailtest
