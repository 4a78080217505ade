/*
 * Drives the event detail screen through its learner actions and checks what comes out: an address
 * handed to the external opener, a screen pushed or presented, or a calendar identifier written to
 * the store. The tests put events in the store, open one by its ID, act on it and then wait with
 * settle or settleUntil, since results may arrive after the call returns. Opened addresses and
 * opened screens pile up within a test, so the checks compare against a running or remembered
 * count and the order of cases matters. Event, session and course IDs are plain numbers chosen so
 * that the expected addresses and details can be worked out from them.
 */
#include <gtest/gtest.h>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/Menu.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"

namespace eventdetailtest {
namespace {

// Fixture for the action tests. It adds builders for expected addresses and collection JSON, and
// readers for the saved calendar identifier and the toolbar button. The tests change settings
// reached through a shared session and static setters, which outlive a single test object, so
// TearDown puts them back.
class EventDetailActionsTest : public EventDetailTest {
protected:
    void TearDown() override {
        // Training mode forbids registration, so a flag left on would take the register button
        // away from a later test in the same process.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        // Back to NotDetermined, so that a test which denied or granted access does not decide
        // what the next one sees.
        platform::CalendarAuthorization::setAuthorizationStatus(platform::CalendarAuthorization::Status::NotDetermined);
        EventDetailTest::TearDown();
    }
    // The address expected from the event ID alone: 9200 gives a path of /9200/check-in. It must
    // agree with what the event builder in the test support puts into the event.
    static std::string checkIn(std::int64_t id) { return "https://events.zova.example/" + std::to_string(id) + "/check-in"; }
    static std::string registration(std::int64_t id) { return "https://events.zova.example/" + std::to_string(id) + "/register"; }
    // Creates the collections and saves them inside one performAndWait, so they are in the store
    // when this returns and a screen opened afterwards can find them. The lambda returns nothing,
    // which ASSERT_TRUE needs.
    void importCollections(const Array& items) {
        main()->performAndWait([&] {
            zova::NUVGuidedLearningMetaData::createGuidedAssets(items, main(), [](bool, const auto&) {});
            ASSERT_TRUE(main()->save());
        });
    }
    // One collection with a single section that holds a single course. The principal ID is the ID
    // plus 5000, so collection 1 has 5001. The guided learning ID is the collection's own ID
    // unless guided is given, which lets two collections share one: holding(3, 9301, 200, 2)
    // carries ID 2, as collection 2 does.
    static Value holding(std::int64_t id, std::int64_t courseID, std::int64_t modified, std::optional<std::int64_t> guided = {}) {
        Dictionary entity{{"entityType", "COURSE"}, {"entityId", courseID}, {"isMandatory", false}};
        // Section IDs are ten times the collection ID, so collections 1 to 4 get 10, 20, 30 and 40
        // and do not collide.
        Dictionary section{{"sectionId", id * 10}, {"title", "S"}, {"displayPosition", 1}, {"entities", Array{Value(entity)}}};
        return Value(Dictionary{{"recommendationID", guided.value_or(id)}, {"principalID", id + 5000}, {"title", "Collection " + std::to_string(id)},
                                {"recommendationType", "COLLECTION"}, {"modifiedDate", modified}, {"completed", false},
                                {"sections", Array{Value(section)}}});
    }
    // The identifier as the store holds it, read in a context of its own.
    std::optional<std::string> savedCalendarIdentifier(std::int64_t id) {
        // A new context has no objects loaded yet, so a change that the screen made but did not
        // save would not show up here.
        auto fresh = store().newBackgroundContext();
        std::optional<std::string> found;
        fresh->performAndWait([&] {
            // Nothing comes back both when the event is missing and when it has no identifier; the
            // caller cannot tell the two apart.
            if (auto event = NUVTrainingEvent::fetchRequestForEventID(id, fresh)) found = event->calendarEventIdentifier();
        });
        return found;
    }
    // Null when the screen has no register button, and also when the item is not a Button, so
    // callers assert on the result before using it.
    std::shared_ptr<platform::Button> toolbarButton(const std::shared_ptr<EventDetailCollectionViewController>& screen) {
        return std::dynamic_pointer_cast<platform::Button>(screen->registerButton());
    }
};

// Follows the toolbar through the navigation stack: shown for the invited learner, hidden under a
// registered event's screen, shown again on return, hidden under a foreign screen and hidden in
// training mode.
TEST_F(EventDetailActionsTest, TheRegisterButtonShowsOnlyWhileRegistrationIsOpenAndOnlyUnderThisScreen) {
    storeEvents({eventWith(9001, "Classroom", "invited", sessionsOf(90010, 2)),
                 eventWith(9002, "Classroom", "registered", sessionsOf(90020, 2))});
    auto invited = open(9001);
    // The toolbar may appear after open returns, so the test waits for it before asking for the
    // button.
    ASSERT_TRUE(settleUntil([&] { return !navigation->isToolbarHidden(); }));
    auto button = toolbarButton(invited);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->configuration());
    EXPECT_EQ(button->configuration()->title, text("VST.EVENT.REGISTER.TITLE"));
    // Traits are a bit set, so both halves are needed: Link has to be in it and Button has to be
    // out.
    EXPECT_TRUE(button->accessibilityTraits() & platform::AccessibilityTrait::Link);
    EXPECT_FALSE(button->accessibilityTraits() & platform::AccessibilityTrait::Button);
    auto container = button->superview();
    ASSERT_TRUE(container);
    // Frames are worked out by layout; without this pass the numbers below could come from before
    // the button was placed.
    container->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->frame().width(), container->bounds().width()) << "full width on a phone";
    // The button touches the container's bottom when the window has a bottom safe area, and
    // otherwise ends 5 points above it. With no safe area bottomOffset is -5, so the gap compared
    // below is 5.
    const double bottomOffset = window->safeAreaInsets().bottom > 0 ? 0 : -5;
    EXPECT_DOUBLE_EQ(container->bounds().height() - button->frame().maxY(), -bottomOffset);

    // Leaving hides it; the registered learner's screen has none.
    auto registered = open(9002);
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_FALSE(registered->registerButton());
    navigation->popViewController(false);
    // Coming back to the invited screen has to show the toolbar again by itself; nothing here asks
    // for an update.
    ASSERT_TRUE(settleUntil([&] { return !navigation->isToolbarHidden(); }));

    // A refresh's toolbar a turn late finds another screen on top: it stays hidden.
    invited->updateRegisterToolbar();
    // Pushed straight after the update with no settle between, so that any part of the update left
    // for a later turn runs with the other screen on top.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    EXPECT_TRUE(navigation->isToolbarHidden());
    // The invited screen must be on top again, or the toolbar would stay hidden for the reason
    // just tested and the training-mode check would prove nothing.
    navigation->popViewController(false);
    settle();

    // In training mode registration is never allowed.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    invited->updateRegisterToolbar();
    settle();
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_FALSE(invited->registerButton());
}

// The tablet profile is applied before the screen opens, so the button is built for the wide
// layout from the start.
TEST_F(EventDetailActionsTest, OnAWideTabletTheRegisterButtonIsCentredAndNarrow) {
    driver->applyProfile(platform::DeviceProfile::tablet());
    storeEvents({eventWith(9001, "Classroom", "invited", sessionsOf(90010, 2))});
    auto screen = open(9001);
    ASSERT_GT(screen->view()->bounds().width(), 375);
    auto button = toolbarButton(screen);
    ASSERT_TRUE(button);
    auto container = button->superview();
    // A fixed container makes the numbers independent of the device: 335 wide and centred in 700
    // puts the button from 182.5 to 517.5, with its middle at 350.
    container->setFrame({0, 0, 700, 80});
    container->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->frame().width(), 335);
    EXPECT_DOUBLE_EQ(button->frame().midX(), 350);
}

// What a tap on Register (or on the cancel-registration row) does, by status.
TEST_F(EventDetailActionsTest, RegisterAndUnregisterByStatus) {
    // One status with its expected outcome. A case's event ID is not stored in it but follows from
    // its place in the table.
    struct Case {
        const char* status;
        bool confirms;
        // No value means that the tap opens nothing at all.
        std::optional<std::string> opened;  // after Unregister when it confirms
    };
    // IDs count up from 9100 in table order, and the expected addresses repeat them, so a row put
    // in the middle shifts the later ones. Among the statuses that ask first, registered leads to
    // the check-in page and the other four to the registration page.
    const Case cases[] = {
        {"registered", true, checkIn(9100)},   {"no show", true, registration(9101)}, {"attended", true, registration(9102)},
        {"waitlisted", true, registration(9103)}, {"attending", true, registration(9104)}, {"cancelled", false, registration(9105)},
        {"declined", false, registration(9106)},  {"invited", false, registration(9107)},  {"incomplete", false, std::nullopt},
    };
    std::vector<Dictionary> events;
    std::int64_t id = 9100;
    for (const Case& c : cases) {
        // Ten times the event ID leaves room for the two sessions: event 9100 starts at 91000 and
        // event 9101 at 91010.
        events.push_back(eventWith(id, "Classroom", c.status, sessionsOf(id * 10, 2)));
        ++id;
    }
    storeEvents(events);
    id = 9100;
    // Running total over the cases, as the list of opened addresses is not emptied between them.
    // It ends at 8, because the ninth case, incomplete, opens nothing.
    std::size_t expectedOpened = 0;
    for (const Case& c : cases) {
        auto screen = open(id);
        // Called directly instead of tapping the toolbar, because a registered learner's screen
        // has no register button there.
        screen->didTapRegisterButton();
        settle();
        auto alert = driver->alert();
        EXPECT_EQ(static_cast<bool>(alert.dialog), c.confirms) << c.status;
        // The dialog is tested as well, so a missing alert is reported by the check above and the
        // taps are not tried on nothing.
        if (c.confirms && alert.dialog) {
            EXPECT_EQ(alert.title, text("VST.EVENT.UNREGISTER.ALERT.TITLE"));
            EXPECT_EQ(alert.actions, (std::vector<std::string>{text("VST.EVENT.UNREGISTER.TITLE"), text("VST.CANCEL.TITLE")}));
            // Cancel opens nothing; Unregister opens the page.
            ASSERT_TRUE(driver->tapAlertAction(text("VST.CANCEL.TITLE"))) << driver->lastFailure();
            // Gives an address opened late the chance to arrive, so that the unchanged count below
            // means something.
            settle();
            EXPECT_EQ(openedAddresses().size(), expectedOpened) << c.status;
            // Cancel closed the first alert, so the way to Unregister starts again with a second
            // tap.
            screen->didTapRegisterButton();
            settle();
            ASSERT_TRUE(driver->tapAlertAction(text("VST.EVENT.UNREGISTER.TITLE"))) << driver->lastFailure();
        }
        if (c.opened) {
            ++expectedOpened;
            auto lines = openedAddresses(expectedOpened);
            // Asserted before lines.back() is read: expectedOpened is at least 1 here, so a
            // matching size also means that the list is not empty.
            ASSERT_EQ(lines.size(), expectedOpened) << c.status;
            EXPECT_EQ(lines.back(), *c.opened) << c.status;
        } else {
            settle();
            EXPECT_EQ(openedAddresses().size(), expectedOpened) << c.status;
        }
        // Takes this case's screen off the stack, so the next event is opened from the root and
        // its alert is the one the driver finds.
        navigation->popToRootViewController(false);
        settle();
        ++id;
    }
}

// The same question as above, reached by a real tap on the row's own button, which also checks
// that the cell is wired to the screen.
TEST_F(EventDetailActionsTest, TheCancelRegistrationRowAsksBeforeOpeningTheCheckInPage) {
    storeEvents({eventWith(9200, "Classroom", "registered", sessionsOf(92000, 2))});
    auto screen = open(9200);
    auto row = cellAt<zova::CancelRegistrationButtonCell>(screen, Kind::unregister);
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver->tap(row->cancelRegistrationButton())) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return driver->alert().dialog != nullptr; }));
    settle();
    EXPECT_EQ(driver->alert().title, text("VST.EVENT.UNREGISTER.ALERT.TITLE"));
    ASSERT_TRUE(driver->tapAlertAction(text("VST.EVENT.UNREGISTER.TITLE"))) << driver->lastFailure();
    auto lines = openedAddresses(1);
    // On failure the message prints the check-in address the event holds, which tells a missing
    // address from one that was not opened.
    ASSERT_EQ(lines.size(), 1u) << (screen->event ? screen->event->onlineEventCheckInURL().value_or("none") : "no event");
    EXPECT_EQ(lines[0], checkIn(9200));
}

// The more menu: the primary collection first, one collection per guided learning ID, the report
// form last; its actions do not keep the screen.
TEST_F(EventDetailActionsTest, TheMoreMenuListsTheCollectionsThenTheReportForm) {
    // Collections 1, 2 and 3 hold course 9301 and collection 4 holds 9999. Collections 2 and 3
    // share guided learning ID 2 and count once, so the parents of 9301 are listed as "1,2".
    importCollections({holding(1, 9301, 100), holding(2, 9301, 300), holding(3, 9301, 200, 2), holding(4, 9999, 400)});
    auto primaryCourse = courseWith(9301, {}, {});
    // 5001 is the principal ID of collection 1, which makes it the primary one. It comes first
    // although its modified value, 100, is the lowest of the three.
    primaryCourse.set("primaryCollectionPrincipalId", 5001);
    // No collection holds course 9311, so event 9310 serves as the case without parents.
    storeEvents({eventWith(9300, "Classroom", "registered", Array{Value(sessionWith(93000, primaryCourse))}),
                 eventWith(9310, "Classroom", "registered", Array{Value(sessionWith(93100, courseWith(9311, {}, {})))})});
    auto screen = open(9300);
    ASSERT_TRUE(screen->moreButton());
    auto menu = screen->moreButton()->menu();
    ASSERT_TRUE(menu);
    // An assertion, because the lines below index both entries.
    ASSERT_EQ(menu->actions().size(), 2u);
    EXPECT_EQ(menu->actions()[0]->title(), text("VST.VIEWPARENTCOLLECTION.TITLE"));
    EXPECT_EQ(menu->actions()[0]->symbolName(), "square.stack");
    EXPECT_EQ(menu->actions()[1]->title(), text("VST.REPORTANISSUE.TITLE"));
    EXPECT_EQ(menu->actions()[1]->symbolName(), "exclamationmark.bubble");
    // Goes through the real menu, so the button, the menu and the action's handler are tested
    // together.
    ASSERT_TRUE(driver->openMenu(screen->moreButton())) << driver->lastFailure();
    ASSERT_TRUE(driver->chooseMenuItem(text("VST.VIEWPARENTCOLLECTION.TITLE"))) << driver->lastFailure();
    ASSERT_TRUE(settleUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened.back().screen, "parentCollections");
    EXPECT_EQ(opened.back().detail, "1,2") << "primary first; the collection sharing ID 2 left out; another course's out";
    EXPECT_EQ(navigation->topViewController()->title(), std::string("Parents"));
    navigation->popViewController(false);
    settle();

    // The report form with the course's IDs and part number.
    screen->presentReportIssue();
    ASSERT_TRUE(settleUntil([&] { return screen->presentedViewController() != nullptr; }));
    // The form is presented inside a navigation controller of its own, as the first screen of that
    // stack.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(stack && !stack->viewControllers().empty());
    auto form = std::dynamic_pointer_cast<zova::NUVProfileFeedbackViewController>(stack->viewControllers().front());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->assetID(), 9301);
    // The course builder is expected to set the principal ID 50000 above the course ID, which
    // gives 59301.
    EXPECT_EQ(form->principalAssetID(), 9301 + 50000);
    EXPECT_EQ(form->partNumber(), "PN-9301");
    settle();
    // The form has to be gone before the next event is opened, which happens on the same
    // navigation controller.
    navigation->dismiss(false);
    settle();

    // No collection: the report form alone.
    auto alone = open(9310);
    ASSERT_TRUE(alone->moreButton());
    ASSERT_EQ(alone->moreButton()->menu()->actions().size(), 1u);
    EXPECT_EQ(alone->moreButton()->menu()->actions()[0]->title(), text("VST.REPORTANISSUE.TITLE"));

    // The menu's actions hold the screen weakly: a closed screen goes, and its actions do nothing.
    std::weak_ptr<EventDetailCollectionViewController> watched = screen;
    // A copy of the actions, kept so they can still be performed once the screen is gone. A strong
    // reference to the screen in one of them would keep it alive and fail the expiry check.
    auto actions = menu->actions();
    navigation->popToRootViewController(false);
    // The pop releases the stack's reference, and this releases the test's own; both must go
    // before the screen can expire.
    screen.reset();
    alone.reset();
    settle();
    EXPECT_TRUE(watched.expired());
    const auto before = opened.size();
    actions[0]->perform();
    actions[1]->perform();
    settle();
    EXPECT_EQ(opened.size(), before);
    // The report form is presented and not pushed, so the presented controller is checked in
    // addition to the count of opened screens.
    EXPECT_FALSE(navigation->presentedViewController())
        << (navigation->presentedViewController() ? navigation->presentedViewController()->describeLine() : "");
}

// Which screen a course-work row opens.
TEST_F(EventDetailActionsTest, CourseWorkRowsOpenTheScheduleTheListOrTheOneItem) {
    // The builder's result is changed in a lambda called on the spot, so that the flag is set
    // before the assessment is wrapped in a Value.
    auto oneSurvey = courseWith(9401, Array{Value([] {
                                    auto item = assessment("SURVEY", 41, false, 4100);
                                    item.set("isQSPEnabled", true);
                                    return item;
                                }())},
                                {});
    auto oneResource = courseWith(9411, {}, Array{Value(resource(2001, 1))});
    auto quizWithoutPrincipal = courseWith(9421, Array{Value(assessment("QUIZ", 42))}, {});
    // One assessment and one resource make two items, which is what leads to the list instead of a
    // single item.
    auto two = courseWith(9431, Array{Value(assessment("POLL", 43, false, 4300))}, Array{Value(resource(2002, 1))});
    // Event 9400 has a second session with an empty course: it brings the schedule row, while the
    // survey remains the one piece of prework.
    storeEvents({eventWith(9400, "Classroom", "registered", Array{Value(sessionWith(94000, oneSurvey)), Value(sessionWith(94001, courseWith(9402, {}, {})))}),
                 eventWith(9410, "Classroom", "registered", Array{Value(sessionWith(94100, oneResource))}),
                 eventWith(9420, "Classroom", "registered", Array{Value(sessionWith(94200, quizWithoutPrincipal))}),
                 eventWith(9430, "Classroom", "registered", Array{Value(sessionWith(94300, two))})});
    // Source, entity ID and source ID of each hand-over to the router, in that order.
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> handed;
    EventDetailCollectionViewController::entityInfoCapture().observe(
        "", [&](platform::Object&, const zova::ActivityEntityInfo& info, const std::string& source, std::int64_t sourceID) {
            EXPECT_EQ(info.values()["entityType"], Value("ASSET"));
            // An entity ID that is missing or not an integer becomes -1, which cannot match the
            // expected 2001.
            handed.emplace_back(source, info.values()["entityId"].integerValue().value_or(-1), sourceID);
        });

    struct Case {
        std::int64_t event;
        Row row;
        // No value means that the recorded list of opened screens must not grow. That holds for
        // event 9410, whose resource goes to the router, and for event 9420, whose quiz opens
        // nothing.
        std::optional<std::string> screen;
        std::string detail;
    };
    // The details spell out what was passed on: "9401 4100 enabled" has the course ID, the last
    // number given to the assessment builder and the flag set above; "9430 pre" has the event ID
    // and the kind of work.
    const Case cases[] = {
        {9400, Row::courseSchedule, "schedule", "9400"},
        {9400, Row::prework, "quiz", "9401 4100 enabled"},
        {9410, Row::prework, std::nullopt, ""},
        {9420, Row::prework, std::nullopt, ""},
        {9430, Row::prework, "courseWork", "9430 pre"},
    };
    for (const Case& c : cases) {
        auto screen = open(c.event);
        // The row's place in courseWork is also its item index in the schedule section, so it is
        // looked up instead of written as a number.
        auto at = std::find(screen->courseWork.begin(), screen->courseWork.end(), c.row);
        ASSERT_NE(at, screen->courseWork.end()) << c.event;
        const auto before = opened.size();
        platform::ListDriver lists(*driver);
        // The section index depends on which sections this event shows, so it too is found by
        // kind.
        auto section = std::find(screen->sections.begin(), screen->sections.end(), Kind::schedule) - screen->sections.begin();
        ASSERT_TRUE(lists.selectItem(screen->collectionView(), platform::IndexPath::forItem(at - screen->courseWork.begin(), section)))
            << lists.lastFailure();
        settle();
        if (c.screen) {
            ASSERT_EQ(opened.size(), before + 1) << c.event << " " << screen->describeLine() << " items "
                                                 << screen->courseWorkItems(zova::CourseWorkType::Pre).size();
            EXPECT_EQ(opened.back().screen, *c.screen) << c.event;
            EXPECT_EQ(opened.back().detail, c.detail) << c.event;
            EXPECT_NE(navigation->topViewController(), screen) << "pushed";
        } else {
            EXPECT_EQ(opened.size(), before) << c.event;
        }
        // The router may have presented the asset over the stack.
        settle();
        // Dismissed first if something is presented, so that the next case starts from a bare
        // root.
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        navigation->popToRootViewController(false);
        settle();
    }
    // Checked after the loop, so it also shows that the survey, the quiz and the list did not go
    // through the router.
    ASSERT_EQ(handed.size(), 1u) << "the one resource went to the router";
    EXPECT_EQ(handed[0], std::make_tuple(std::string("Course"), std::int64_t{2001}, std::int64_t{9411}));
}

// The venue is given characters that have a meaning in a query, to show that the address stays one
// value: a bare & would end it after "Smith ".
TEST_F(EventDetailActionsTest, TheMapsSearchEncodesTheWholeAddressAsOneValue) {
    auto venue = eventtest::venueJSON(9501);
    venue.set("name", "Smith & Sons");
    venue.set("addressLine1", "12 Main St");
    // An = could be read as a separator and a + as a space, so both have to come back unchanged.
    venue.set("city", "A=B+C");
    auto withVenue = eventWith(9500, "Classroom", "registered", sessionsOf(95000, 2));
    withVenue.set("venue", venue);
    storeEvents({withVenue, eventWith(9510, "Classroom", "registered", sessionsOf(95100, 2))});
    auto screen = open(9500);
    const std::string location = screen->event->venue()->locationText(true);
    // Guards the test itself: if the location text left out the venue name, the encoding checks
    // would pass without testing the ampersand.
    ASSERT_NE(location.find('&'), std::string::npos);
    auto description = cellAt<zova::EventDetailDescriptionCell>(screen, Kind::description);
    ASSERT_TRUE(description && description->showaddressMapBlock);
    description->showaddressMapBlock();
    auto lines = openedAddresses(1);
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = std::string(MapsBase) + "/?q=";
    // rfind with position 0 can match at the start alone, so this is a test that the address
    // begins with the prefix.
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const std::string query = lines[0].substr(prefix.size());
    // None of the special characters may appear raw; the parsed query below then shows that they
    // were encoded and not dropped.
    EXPECT_EQ(query.find_first_of("&=+ "), std::string::npos) << query;
    auto parsed = platform::URL::parse(lines[0]);
    ASSERT_TRUE(parsed);
    auto items = parsed->queryItems();
    ASSERT_TRUE(items && items->size() == 1u);
    EXPECT_EQ((*items)[0].value, location) << "the whole address comes back as the one value";

    // No venue: nothing opens.
    auto bare = open(9510);
    // Calls the screen's method directly with an event that was stored without a venue. The count
    // stays at the one address opened above.
    bare->showAddressInMaps(bare->event);
    settle();
    EXPECT_EQ(openedAddresses().size(), 1u);
    // No maps base: nothing opens either.
    platform::ExternalURLOpener::setMapsBaseURL(std::nullopt);
    // This event still has its venue, so the missing base is the one thing that can stop the
    // opening. It comes last because the steps above need the base.
    screen->showAddressInMaps(screen->event);
    settle();
    EXPECT_EQ(openedAddresses().size(), 1u);
}

TEST_F(EventDetailActionsTest, JoiningOpensAValidCheckInAddressOnly) {
    auto valid = eventWith(9600, "Virtual", "registered", sessionsOf(96000, 2));
    auto none = eventWith(9601, "Virtual", "registered", sessionsOf(96010, 2));
    // The check-in address comes from this field: erased it gives none, and with plain words it
    // gives one that is not valid.
    none.erase("thankyouUrl");
    auto invalid = eventWith(9602, "Virtual", "registered", sessionsOf(96020, 2));
    invalid.set("thankyouUrl", "not an address");
    storeEvents({valid, none, invalid});
    // The valid event goes last. An address opened by either of the first two would already be in
    // the list and make the size check fail.
    for (std::int64_t id : {9601, 9602, 9600}) {
        auto screen = open(id);
        auto join = cellAt<zova::JoinEventCell>(screen, Kind::join);
        ASSERT_TRUE(join && join->launchWebexBlock) << id;
        join->launchWebexBlock();
        settle();
    }
    auto lines = openedAddresses(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], checkIn(9600));
}

// The calendar: access asked, granted, denied; what the editor's end does to the stored identifier.
TEST_F(EventDetailActionsTest, TheCalendarEditorStoresOrClearsTheEntry) {
    using Status = platform::CalendarAuthorization::Status;
    // One event and one screen serve all the steps, so the identifier stored by one step is the
    // starting point of the next.
    storeEvents({eventWith(9700, "Classroom", "registered", sessionsOf(97000, 2))});
    auto screen = open(9700);
    // Null while nothing is presented and also while something else is, such as the access alert,
    // so it can be polled.
    auto editorShown = [&] { return std::dynamic_pointer_cast<platform::CalendarEntryEditViewController>(screen->presentedViewController()); };

    // Denied: the alert with OK alone.
    platform::CalendarAuthorization::setAuthorizationStatus(Status::Denied);
    screen->addEventToCalendar();
    ASSERT_TRUE(settleUntil([&] { return driver->alert().dialog != nullptr; }));
    EXPECT_EQ(driver->alert().message, text("VST.EVENT.CALENDARACCESS.MESSAGE"));
    EXPECT_EQ(driver->alert().actions, std::vector<std::string>{text("NUV.ALERT.OK.TITLE")});
    settle();
    ASSERT_TRUE(driver->tapAlertAction(text("NUV.ALERT.OK.TITLE")));
    // Both places are waited for, since a leftover alert could get in the way of the editor
    // presented next.
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController() && !navigation->presentedViewController(); }));

    // Not determined: asked, and the granted answer brings the editor.
    platform::CalendarAuthorization::setAuthorizationStatus(Status::NotDetermined);
    // Set before the call that prompts. The later steps set no status again and rely on this
    // granted answer.
    platform::CalendarAuthorization::setPromptAnswer(Status::FullAccess);
    screen->addEventToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    // Holding the editor keeps its entry readable after it is dismissed, for the comparison of
    // identifiers below.
    auto editor = editorShown();
    ASSERT_TRUE(editor->entry());
    EXPECT_EQ(editor->entry()->title(), screen->event->title());
    ASSERT_TRUE(editor->commit());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    settle();
    // The store may be written after the editor has closed, so the saved value is polled and not
    // read once.
    ASSERT_TRUE(settleUntil([&] { return savedCalendarIdentifier(9700).has_value(); })) << "saved: the identifier stored";
    const auto saved = savedCalendarIdentifier(9700);
    EXPECT_EQ(saved, editor->entry()->identifier());

    // Granted, cancelled: unchanged.
    screen->addEventToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    ASSERT_TRUE(editorShown()->cancelEditing());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    settle();
    // Compared with the identifier from the step before, so a cancel that cleared or replaced it
    // would fail.
    EXPECT_EQ(savedCalendarIdentifier(9700), saved);

    // Deleted: cleared and saved.
    screen->addEventToCalendar();
    ASSERT_TRUE(settleUntil([&] { return editorShown() != nullptr; }));
    settle();
    // An identifier on the entry shows that the editor was given the saved entry and not a new
    // one; otherwise the deletion would not test the stored link.
    ASSERT_TRUE(editorShown()->entry()->identifier()) << "the stored entry is edited";
    ASSERT_TRUE(editorShown()->deleteEntry());
    ASSERT_TRUE(settleUntil([&] { return !screen->presentedViewController(); }));
    ASSERT_TRUE(settleUntil([&] { return !savedCalendarIdentifier(9700); })) << "deleted: cleared and saved";
}

}  // namespace
}  // namespace eventdetailtest
