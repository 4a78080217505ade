/*
 * Drives the event detail screen from the outside: events are stored, a screen is opened on one of
 * them, and taps, pulls, broadcasts and editor outcomes are followed by checks on the views, the
 * store, the requests sent and the addresses opened. A screen is built from the stored copy, so
 * storing comes before opening. Within a test the screens go on one navigation stack, so a check
 * on its toolbar speaks for the screen now on top, and recorded addresses add up from one step to
 * the next. Results that arrive later are awaited with settleUntil on a condition.
 */
#include <gtest/gtest.h>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "tests/Zova/events/ui/eventdetail/EventScreenTestSupport.hpp"

namespace eventscreentest {
namespace {

class EventDetailViewControllerTest : public EventScreenTest {
protected:
    static std::string registration(std::int64_t id) { return "https://events.zova.example/" + std::to_string(id) + "/register"; }
    // Null is a meaningful answer here: the tests read it as "this screen offers no registration",
    // so check it before going through the button.
    std::shared_ptr<platform::Button> toolbarButton(const std::shared_ptr<EventDetailViewController>& screen) {
        return screen->registerButton();
    }
    // Gives nullopt for a missing button, a missing configuration and a configuration without a
    // title alike, so comparing the result with an expected text fails cleanly instead of
    // dereferencing null.
    std::optional<std::string> toolbarTitle(const std::shared_ptr<EventDetailViewController>& screen) {
        auto button = toolbarButton(screen);
        return button && button->configuration() ? button->configuration()->title : std::nullopt;
    }
    void importCollections(const Array& items) {
        // Import and save run in one block on the main context, and the call returns only when
        // both are over, so the collections are in place before the test opens a screen.
        // ASSERT_TRUE leaves just the lambda: a failed save is recorded, but the caller runs on.
        main()->performAndWait([&] {
            zova::NUVGuidedLearningMetaData::createGuidedAssets(items, main(), [](bool, const auto&) {});
            ASSERT_TRUE(main()->save());
        });
    }
    // A collection with one section whose single entity is the given course. The other IDs derive
    // from id, while guided replaces only the recommendation ID. For example, holding(3, 7211,
    // 200, 2) has recommendationID 2, principalID 5003, section 30 and the title "Collection 3",
    // so it shares its recommendation ID with holding(2, ...) but differs in the rest.
    static Value holding(std::int64_t id, std::int64_t courseID, std::int64_t modified, std::optional<std::int64_t> guided = {}) {
        Dictionary entity{{"entityType", "COURSE"}, {"entityId", courseID}, {"isMandatory", false}};
        Dictionary section{{"sectionId", id * 10}, {"title", "S"}, {"displayPosition", 1}, {"entities", Array{Value(entity)}}};
        return Value(Dictionary{{"recommendationID", guided.value_or(id)}, {"principalID", id + 5000}, {"title", "Collection " + std::to_string(id)},
                                {"recommendationType", "COLLECTION"}, {"modifiedDate", modified}, {"completed", false},
                                {"sections", Array{Value(section)}}});
    }
    // What the control sends when the learner pulls it far enough (the header's map takes a drag
    // that starts on it); whether the refresh began.
    static bool pull(const std::shared_ptr<EventDetailViewController>& screen) {
        auto control = screen->refreshControl();
        // A control that is still refreshing gives false, so a true result means that this very
        // call began the refresh. Tests that pull several times must therefore wait for the
        // control to stop in between. The state is read right after the action is sent, so the
        // screen has to start refreshing before sendActions returns.
        if (!control || control->isRefreshing()) return false;
        control->sendActions(platform::ControlEvent::ValueChanged);
        return control->isRefreshing();
    }
    std::optional<std::string> savedCalendarIdentifier(std::int64_t id) {
        // Looks the event up by ID in a new context instead of asking the object the screen holds,
        // so the check concerns the stored value. Nullopt stands both for an event without an
        // identifier and for no such event.
        auto fresh = store().newBackgroundContext();
        std::optional<std::string> found;
        fresh->performAndWait([&] {
            if (auto event = NUVTrainingEvent::fetchRequestForEventID(id, fresh)) found = event->calendarEventIdentifier();
        });
        return found;
    }
};

// The toolbar's button by status and state; a tap registers or asks first, never changing the store.
TEST_F(EventDetailViewControllerTest, TheRegistrationToolbarFollowsTheStatus) {
    // One event for each outcome of the toolbar. The trailing true makes 7003 the ended one: it is
    // invited like 7001, yet must show no toolbar.
    storeEvents({eventWith(7001, "Classroom", "invited", sessionsOf(70010, 2)),
                 eventWith(7002, "Classroom", "registered", sessionsOf(70020, 2)),
                 eventWith(7003, "Classroom", "invited", sessionsOf(70030, 2), true),
                 eventWith(7004, "Classroom", "incomplete", sessionsOf(70040, 2)),
                 eventWith(7005, "Classroom", "declined", sessionsOf(70050, 2))});

    auto invited = openScreen(7001);
    ASSERT_TRUE(settleUntil([&] { return !navigation->isToolbarHidden(); }));
    EXPECT_EQ(toolbarTitle(invited), text("VST.EVENT.REGISTER.TITLE"));
    EXPECT_EQ(toolbarButton(invited)->configuration()->style, platform::ButtonConfiguration::Style::Filled);
    EXPECT_TRUE(toolbarButton(invited)->accessibilityTraits() & platform::AccessibilityTrait::Link);
    ASSERT_TRUE(driver->tap(toolbarButton(invited))) << driver->lastFailure();
    // Comparing the whole list, not just its last entry, also proves that a single tap opened a
    // single page.
    EXPECT_EQ(openedAddresses(1), std::vector<std::string>{registration(7001)});
    EXPECT_EQ(storedEvent(7001)->status(), std::string("invited")) << "registration happens on the page, not here";
    EXPECT_FALSE(driver->alert().dialog);

    // Declined: registering again is allowed, with the same look.
    auto declined = openScreen(7005);
    // The toolbar belongs to the navigation controller and may still be showing from the 7001
    // screen, so its visibility alone would prove nothing. The button is asked of the new screen,
    // which ties the wait to 7005.
    ASSERT_TRUE(settleUntil([&] { return toolbarButton(declined) && !navigation->isToolbarHidden(); }));
    EXPECT_EQ(toolbarTitle(declined), text("VST.EVENT.REGISTER.TITLE"));

    // A registered learner has no toolbar (registration is not open to them), yet the action
    // asks first and only Unregister opens the page.
    auto registered = openScreen(7002);
    EXPECT_TRUE(navigation->isToolbarHidden());
    // There is no button to tap for this status, so the action is called directly.
    registered->didTapRegisterButton();
    ASSERT_TRUE(settleUntil([&] { return driver->alert().dialog != nullptr; }));
    EXPECT_EQ(driver->alert().title, text("VST.EVENT.UNREGISTER.ALERT.TITLE"));
    EXPECT_EQ(driver->alert().actions, (std::vector<std::string>{text("VST.EVENT.UNREGISTER.TITLE"), text("VST.CANCEL.TITLE")}));
    ASSERT_TRUE(driver->tapAlertAction(text("VST.CANCEL.TITLE"))) << driver->lastFailure();
    settle();
    // Still the one address from the invited event's tap: cancelling added nothing. The list is
    // never cleared, which is why the next check expects two entries and looks at the last.
    EXPECT_EQ(openedAddresses().size(), 1u);
    registered->didTapRegisterButton();
    ASSERT_TRUE(settleUntil([&] { return driver->alert().dialog != nullptr; }));
    ASSERT_TRUE(driver->tapAlertAction(text("VST.EVENT.UNREGISTER.TITLE"))) << driver->lastFailure();
    EXPECT_EQ(openedAddresses(2).back(), "https://events.zova.example/7002/check-in") << "a registered learner's page";

    // Ended, incomplete (no look, so no blank button), training mode: no toolbar.
    for (std::int64_t id : {7003, 7004}) {
        auto screen = openScreen(id);
        EXPECT_TRUE(navigation->isToolbarHidden()) << id;
        EXPECT_FALSE(toolbarButton(screen)) << id;
    }
    // Takes the later screens off the stack so that the invited one is on top and the toolbar
    // state is its own again. It had a button earlier in the test, so a null button at the end
    // shows that the update removed it and not that it was never made. The mode must be switched
    // before the update is called. It lives in the shared session, and the fixture's TearDown
    // switches it off again.
    navigation->popToViewController(invited, false);
    settle();
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    invited->updateRegistrationToolbar();
    settle();
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_FALSE(toolbarButton(invited));
}

// Flush over a bottom safe area, 5 points up without one.
TEST_F(EventDetailViewControllerTest, TheButtonSitsOnTheSafeArea) {
    storeEvents({eventWith(7101, "Classroom", "invited", sessionsOf(71010, 2))});
    struct Case {
        double inset;
        double gap;
    };
    for (const Case& c : {Case{34, 0}, Case{0, 5}}) {
        auto profile = platform::DeviceProfile::phone();
        profile.portraitSafeArea.bottom = c.inset;
        driver->applyProfile(profile);
        settle();
        // Makes sure the window took over the inset before anything is measured; otherwise the gap
        // below would be checked against the wrong case.
        ASSERT_EQ(window->safeAreaInsets().bottom, c.inset);
        auto screen = openScreen(7101);
        auto button = toolbarButton(screen);
        ASSERT_TRUE(button && button->superview());
        auto container = button->superview();
        // Frames are only meaningful after layout, so it is forced before they are read. The
        // button's frame is in its container's coordinates, hence the container's height minus the
        // button's lower edge is the space left beneath it.
        container->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(container->bounds().height() - button->frame().maxY(), c.gap) << c.inset;
        EXPECT_DOUBLE_EQ(button->frame().width(), container->bounds().width());
        // Clears the stack so that the next case builds a new screen under its own safe area.
        navigation->popToRootViewController(false);
        settle();
    }
}

// Materials rows and the more menu only for an event of one session with a course.
TEST_F(EventDetailViewControllerTest, OneSessionWithACourseBringsItsMaterialsAndTheMenu) {
    // All three collections hold course 7211. The first has principal ID 5001, which the course
    // names below as its primary collection; the second and third share recommendation ID 2.
    importCollections({holding(1, 7211, 100), holding(2, 7211, 300), holding(3, 7211, 200, 2)});
    auto course = courseWith(7211, Array{Value(assessment("QUIZ", 1))}, Array{Value(resource(71, 1))});
    course.set("primaryCollectionPrincipalId", 5001);
    // 7201 has everything: one session, a course with content, and collections around it. The
    // others each lack something: 7202 has two sessions, 7203 has a session without a course, and
    // 7204 has a course without content that none of the imported collections holds.
    storeEvents({eventWith(7201, "Classroom", "registered", Array{Value(sessionWith(72010, course))}),
                 eventWith(7202, "Classroom", "registered", sessionsOf(72020, 2)),
                 eventWith(7203, "Classroom", "registered", Array{Value(sessionWith(72030, std::nullopt))}),
                 eventWith(7204, "Classroom", "registered", Array{Value(sessionWith(72040, courseWith(7241, {}, {})))})});

    auto single = openScreen(7201);
    ASSERT_TRUE(single->courseMaterialsDatasource);
    EXPECT_FALSE(single->courseMaterialsDatasource->sections().empty());
    EXPECT_GT(single->listView()->numberOfSections(), 0u);
    EXPECT_EQ(single->listView()->tableHeaderView(), single->eventHeaderView);
    ASSERT_TRUE(single->moreButton());
    auto actions = single->moreButton()->menu()->actions();
    // The count is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->title(), text("VST.VIEWPARENTCOLLECTION.TITLE"));
    EXPECT_EQ(actions[1]->title(), text("VST.REPORTANISSUE.TITLE"));
    ASSERT_TRUE(driver->openMenu(single->moreButton())) << driver->lastFailure();
    ASSERT_TRUE(driver->chooseMenuItem(text("VST.VIEWPARENTCOLLECTION.TITLE"))) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened.back().screen, "parentCollections");
    // The primary collection leads although its modified date, 100, is the oldest of the three. Of
    // the two that share ID 2 only one remains, so three holdings give "1,2".
    EXPECT_EQ(opened.back().detail, "1,2") << "the primary first, a second collection of the same ID left out";
    // Goes back to the detail screen, since the second menu choice has to start from its more
    // button.
    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(driver->openMenu(single->moreButton())) << driver->lastFailure();
    ASSERT_TRUE(driver->chooseMenuItem(text("VST.REPORTANISSUE.TITLE"))) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return single->presentedViewController() != nullptr; }));
    // The form comes inside a navigation controller of its own, so it is reached as that
    // controller's first screen and not as the presented one.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(single->presentedViewController());
    ASSERT_TRUE(stack && !stack->viewControllers().empty());
    auto form = std::dynamic_pointer_cast<zova::NUVProfileFeedbackViewController>(stack->viewControllers().front());
    ASSERT_TRUE(form);
    // The form is about the session's course and not the event: asset 7211, not 7201, and
    // principal ID 7211 + 50000 = 57211.
    EXPECT_EQ(form->assetID(), 7211);
    EXPECT_EQ(form->principalAssetID(), 7211 + 50000);
    EXPECT_EQ(form->partNumber(), "PN-7211");
    single->dismiss(false);
    settle();

    // What each lesser event must show: whether a materials data source exists, whether there is a
    // more button, and the titles of its menu in order. The titles are compared only when a button
    // is expected. Event 7203 keeps the button with an empty menu, while 7204 offers the report
    // alone because no collection contains its course.
    struct Case {
        std::int64_t id;
        bool materials;
        bool more;
        std::vector<std::string> items;
    };
    for (const Case& c : {Case{7202, false, false, {}}, Case{7203, false, true, {}},
                          Case{7204, true, true, {text("VST.REPORTANISSUE.TITLE")}}}) {
        auto screen = openScreen(c.id);
        EXPECT_EQ(static_cast<bool>(screen->courseMaterialsDatasource), c.materials) << c.id;
        if (!c.materials) {
            // A list without sections counts as having no rows; section 0 is asked about only when
            // it exists.
            EXPECT_EQ(screen->listView()->numberOfSections() > 0 ? screen->listView()->numberOfRows(0) : 0u, 0u) << c.id;
        }
        ASSERT_EQ(static_cast<bool>(screen->moreButton()), c.more) << c.id;
        if (!c.more) continue;
        std::vector<std::string> titles;
        for (const auto& action : screen->moreButton()->menu()->actions()) titles.push_back(action->title());
        EXPECT_EQ(titles, c.items) << c.id;
    }
}

// Pulling down asks for the list, reads the event again and always stops, also offline or with
// the event gone; the header keeps its last content.
TEST_F(EventDetailViewControllerTest, PullToRefreshAlwaysStops) {
    storeEvents({eventWith(7301, "Classroom", "invited", sessionsOf(73010, 2)), eventWith(7302, "Virtual", "invited", sessionsOf(73020, 1))});
    auto screen = openScreen(7301);
    // Opening the screen may have sent requests of its own. Dropping them lets the count below
    // stand for the pull alone.
    backend().clearRequests();
    ASSERT_TRUE(pull(screen));
    ASSERT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing(); }));
    auto listed = requestsTo("/events/list");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].query, "eventScope=DETAILS&");
    ASSERT_TRUE(screen->event);

    // Four ways to get no usable list: a server error, a page that is not JSON, an object without
    // events, and a connection that ends without an answer. After each, the control must stop and
    // event 7301 must stay. The loop waits for the stop before the next pull, as a pull during a
    // refresh is refused.
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    for (const auto& reply : {BackendReply::json(R"({"errorCode":"SERVER"})", 500), BackendReply::text("<html>down</html>", "text/html"),
                              BackendReply::json("{}"), dropped}) {
        routes.list(reply);
        ASSERT_TRUE(pull(screen));
        ASSERT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing(); }));
        ASSERT_TRUE(screen->event) << "the stored event stays on screen";
        EXPECT_EQ(screen->event->eventID(), 7301);
    }

    // The list no longer holds it: gone from the store and the screen; the header keeps its texts.
    const auto title = screen->eventHeaderView->eventTitleLabel()->text();
    // Unlike the replies above, this is a proper list, and it names only 7302. That is what makes
    // 7301 disappear.
    routes.listEvents(Array{Value(eventWith(7302, "Virtual", "invited", sessionsOf(73020, 1)))});
    ASSERT_TRUE(pull(screen));
    ASSERT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing() && !screen->event; }));
    EXPECT_EQ(screen->eventHeaderView->eventTitleLabel()->text(), title);
    EXPECT_TRUE(navigation->isToolbarHidden());

    // With no event at all the control still stops.
    ASSERT_TRUE(pull(screen));
    EXPECT_TRUE(settleUntil([&] { return !screen->refreshControl()->isRefreshing(); }));
}

// The foreground broadcast and every later appearance ask for the event; the first does not.
TEST_F(EventDetailViewControllerTest, ForegroundAndLaterAppearancesAskForTheEvent) {
    auto course = courseWith(7411, Array{Value(assessment("QUIZ", 1))}, {});
    storeEvents({eventWith(7401, "Classroom", "registered", Array{Value(sessionWith(74010, course))})});
    auto screen = openScreen(7401);
    settle();
    // Checked after settling, because a request that must not happen cannot be waited for. It also
    // sets the starting point for the counts of 1 and 2 below.
    EXPECT_EQ(detailRequests(7401), 0u) << "the first appearance shows what is stored";

    // The back end now lists the course's quiz as done: the rows follow.
    auto updated = eventWith(7401, "Classroom", "registered",
                             Array{Value(sessionWith(74010, courseWith(7411, Array{Value(assessment("QUIZ", 1, true))}, {})))});
    // The reply must be in place before the broadcast, which sets off the request at once or soon
    // after.
    routes.event(7401, BackendReply::json(zovatest::EventRoutes::json(Value(updated))));
    platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
    ASSERT_TRUE(settleUntil([&] { return detailRequests(7401) == 1u; }));
    // The request having been sent does not mean that its reply has been applied, so this waits
    // for the rows themselves. Each early false means "not there yet" and lets settleUntil try
    // again. The quiz is the only content of the course's preWork block, and its progress has to
    // reach 1 once it is listed as done.
    ASSERT_TRUE(settleUntil([&] {
        auto kinds = screen->courseMaterialsDatasource->kindsInSection(0);
        if (kinds.empty()) return false;
        const auto& blocks = screen->courseMaterialsDatasource->dataSource();
        auto pre = blocks.find("preWork");
        if (pre == blocks.end() || pre->second.empty()) return false;
        const auto& [kind, content] = *pre->second.begin();
        return screen->courseMaterialsDatasource->progress(kind, content).first == 1;
    }));
    EXPECT_EQ(screen->courseMaterialsDatasource->course, screen->event->firstSession()->course()) << "the refreshed copy's course";

    // Covering the screen with an empty one and uncovering it gives a later appearance without
    // building a new detail screen. The request from the broadcast still counts, so the total
    // becomes 2.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    navigation->popViewController(false);
    EXPECT_TRUE(settleUntil([&] { return detailRequests(7401) == 2u; }));
}

// Maps: the one-line location as one query value, blanks encoded, commas kept, "&" not cut.
TEST_F(EventDetailViewControllerTest, TheMapsLinkCarriesTheWholeLocation) {
    struct Case {
        const char* name;
        const char* line;
        const char* query;
    };
    // The expected value is the venue's name, a comma, a blank and the address line. A bare "&"
    // would end the query value after "Smith", so it has to arrive as %26.
    const Case cases[] = {
        {"Hall A", "1 Main St", "Hall%20A,%201%20Main%20St"},
        {"Smith & Sons", "12 Main St", "Smith%20%26%20Sons,%2012%20Main%20St"},
    };
    std::int64_t id = 7500;
    std::vector<Dictionary> events;
    for (const Case& c : cases) {
        // Raised before use, so the events are 7501 and 7502. The second loop starts from 7500
        // again and meets them in the same order.
        ++id;
        auto event = eventWith(id, "Classroom", "registered", sessionsOf(id * 10, 2));
        event.set("venue", venueNamed(id, c.name, c.line));
        events.push_back(event);
    }
    storeEvents(events);
    id = 7500;
    std::size_t count = 0;
    for (const Case& c : cases) {
        auto screen = openScreen(++id);
        ASSERT_TRUE(driver->tap(screen->eventHeaderView->addressLabelButton())) << driver->lastFailure();
        // Opened addresses add up over the loop: one after the first case, two after the second,
        // with the latest at the back.
        auto lines = openedAddresses(++count);
        ASSERT_EQ(lines.size(), count);
        EXPECT_EQ(lines.back(), std::string(MapsBase) + "/?q=" + c.query);
    }
}

// Presented: Done closes and tells the lists once; pushed: neither.
TEST_F(EventDetailViewControllerTest, DoneOnlyWhenPresented) {
    storeEvents({eventWith(7601, "Classroom", "registered", sessionsOf(76010, 2))});
    int posted = 0;
    // Observes before the pushed screen is opened, so a notification sent when that screen is
    // popped would be counted too. The final count of 1 thus covers both claims: nothing from the
    // pushed screen and one from the presented one.
    auto observation = platform::NotificationCenter::defaultCenter().observe(EventDetailViewController::DismissedNotification, nullptr, nullptr,
                                                                            [&posted](const platform::Notification&) { ++posted; });
    auto pushed = openScreen(7601);
    EXPECT_TRUE(pushed->navigationItem()->leftBarButtonItems().empty());
    navigation->popToRootViewController(false);
    settle();

    auto presented = presentScreen(7601);
    ASSERT_EQ(presented->navigationItem()->leftBarButtonItems().size(), 1u);
    auto done = presented->navigationItem()->leftBarButtonItems().front();
    EXPECT_EQ(done->title(), text("VST.DONE.TITLE"));
    EXPECT_EQ(done->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem(text("VST.DONE.TITLE"))) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return !navigation->presentedViewController(); }));
    // Gives a second notification the chance to arrive before the count is checked.
    settle();
    EXPECT_EQ(posted, 1);
}

// The header's rows: the schedule pushed with this event; the red dot while work is open.
TEST_F(EventDetailViewControllerTest, TheScheduleRowPushesTheScheduleAndShowsTheDot) {
    auto pending = courseWith(7711, Array{Value(assessment("QUIZ", 1))}, {});
    storeEvents({eventWith(7701, "Classroom", "registered", Array{Value(sessionWith(77010, pending)), Value(sessionWith(77011, pending))}),
                 eventWith(7702, "Classroom", "invited", sessionsOf(77020, 2))});
    auto screen = openScreen(7701);
    auto header = screen->eventHeaderView;
    EXPECT_FALSE(header->scheduleRedDot()->isHidden());
    // The dot is purely visual, so the row's spoken label has to carry the same news. Without open
    // work it is the plain title, as the invited event shows below.
    EXPECT_EQ(header->scheduleStackView()->accessibilityLabel(),
              text("VST.EVENT.SCHEDULE.TITLE") + ", " + text("VST.EVENT.COURSEWORK.PENDING.ACCESSIBILITY"));
    // The row needs its final position before the driver can tap it.
    screen->view()->layoutIfNeeded();
    ASSERT_TRUE(driver->tap(header->scheduleStackView())) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened.back().screen, "schedule");
    EXPECT_EQ(opened.back().detail, "7701");
    EXPECT_EQ(navigation->topViewController()->title(), std::string("Schedule"));

    auto invited = openScreen(7702);
    EXPECT_TRUE(invited->eventHeaderView->scheduleRedDot()->isHidden()) << "not registered: no dot";
    EXPECT_EQ(invited->eventHeaderView->scheduleStackView()->accessibilityLabel(), text("VST.EVENT.SCHEDULE.TITLE"));
}

// Refused access: this screen's own alert; the editor's delete clears the stored identifier,
// cancel leaves it.
TEST_F(EventDetailViewControllerTest, TheCalendarAlertAndTheEditorsOutcomes) {
    using Status = platform::CalendarAuthorization::Status;
    storeEvents({eventWith(7801, "Classroom", "registered", sessionsOf(78010, 2))});
    auto screen = openScreen(7801);
    // Gives null both when nothing is presented and when something else is, such as the alert, so
    // it serves as the condition to wait on.
    auto editorShown = [&] { return std::dynamic_pointer_cast<platform::CalendarEntryEditViewController>(screen->presentedViewController()); };

    platform::CalendarAuthorization::setAuthorizationStatus(Status::Denied);
    ASSERT_TRUE(driver->tap(screen->eventHeaderView->addToCalendarButton())) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return driver->alert().dialog != nullptr; }));
    EXPECT_FALSE(driver->alert().title);
    EXPECT_EQ(driver->alert().message, text("VST.EVENT.CALENDARACCESS.MESSAGE"));
    EXPECT_EQ(driver->alert().actions, std::vector<std::string>{text("NUV.ALERT.OK.TITLE")});
    settle();
    ASSERT_TRUE(driver->tapAlertAction(text("NUV.ALERT.OK.TITLE")));
    // The alert must be gone before the next step, which waits for an editor to be presented on
    // the same screen.
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));

    // With the status undecided, adding to the calendar has to ask first; the prepared answer
    // grants access, so the flow goes on to the editor.
    platform::CalendarAuthorization::setAuthorizationStatus(Status::NotDetermined);
    platform::CalendarAuthorization::setPromptAnswer(Status::FullAccess);
    screen->addToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    ASSERT_TRUE(editorShown()->commit());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    settle();
    // The editor closing does not mean that the identifier is stored yet, so the store itself is
    // polled. The value is then kept to compare with after the cancel.
    ASSERT_TRUE(settleUntil([&] { return savedCalendarIdentifier(7801).has_value(); }));
    const auto saved = savedCalendarIdentifier(7801);

    screen->addToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    ASSERT_TRUE(editorShown()->cancelEditing());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    settle();
    // An unchanged value cannot be awaited, so the screen is left to settle and the stored
    // identifier is compared with the one from the commit. It must still be there for the delete
    // below to have something to clear.
    EXPECT_EQ(savedCalendarIdentifier(7801), saved);

    screen->addToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    ASSERT_TRUE(editorShown()->deleteEntry());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    EXPECT_TRUE(settleUntil([&] { return !savedCalendarIdentifier(7801); }));
}

}  // namespace
}  // namespace eventscreentest
