// The older event detail: its day groups and headers, what the status allows, the header for each
// kind and status, the links of its two labels, the venue row, the course detail opened for a
// session, the refresh from the store and the calendar's outcomes.
#include <gtest/gtest.h>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/testing/CalendarEditDriver.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/olderdetail/NUVEventVenueView.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/support/backend/TestImages.hpp"
#include "tests/Zova/events/ui/olderdetail/OlderDetailTestSupport.hpp"
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"

namespace olderdetailtest {
namespace {

using platform::IndexPath;

// Runs the older event detail against a real store: events are written as JSON, imported and
// handed to show, and the tests then read the screen's labels, constraints and list, or work it
// through driver. A tap or segue is followed by driver->settle() before the top or presented
// controller is read. Results that arrive later are awaited with waitFor or waitForOpened; where
// nothing should happen, the tests settle first and then check that nothing did. The table-driven
// tests mostly count the event number up, so one case does not meet another's stored event.
bool venueScreensBuilt() {
    return zova::NUVStoryboardAdditions::hasScreen(zova::NUVStoryboardAdditions::EventStoryboardName, NUVEventsDetailVC::VenueIdentifier);
}

// The event a venue screen was handed; none for another controller.
std::shared_ptr<NUVTrainingEvent> venueEvent(const std::shared_ptr<platform::ViewController>& screen) {
    // The cast tells the venue screen from the other controllers, so a null result means either
    // the wrong controller or a venue screen without an event. Comparing it with the fetched event
    // covers both.
    if (auto venue = std::dynamic_pointer_cast<zova::NUVEventVenueVC>(screen)) return venue->event;
    return nullptr;
}

// Reduces the screen's day groups to session numbers, keeping the order of the days and of the
// sessions inside each, so one comparison checks grouping and sorting together. A session without
// a number becomes -1 instead of dropping out and shifting the rest.
std::vector<std::vector<std::int64_t>> dayIDs(const NUVEventsDetailVC& screen) {
    std::vector<std::vector<std::int64_t>> days;
    for (auto& day : screen.arrayOfDays) {
        days.emplace_back();
        for (auto& session : day) days.back().push_back(session->sessionID().value_or(-1));
    }
    return days;
}

// Grouping and headers use different zones, which the Paris case pulls apart. Its sessions start
// Monday 23:30 and Tuesday 09:00 on the device, so they form two groups; in Paris they are Tuesday
// 05:30 and 15:00, so both headers read TUE, JULY 21. A group therefore can't be identified by its
// header text.
TEST_F(OlderDetailTest, SessionsGroupByTheDevicesDayInTimeOrderUnderHeadersInTheEventsZone) {
    // Session numbers in the table are short ones, made unique per event further down. A session
    // whose start is nullopt is sent without that field.
    struct Case {
        const char* name;
        const char* zone;  // the event's; none: the device's
        std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> sessions;
        std::vector<std::vector<std::int64_t>> days;
        std::vector<std::string> headers;
    } cases[] = {
        {"three days, given out of order",
         nullptr,
         {{3, MondayNine + 2 * Day}, {1, MondayNine}, {2, MondayNine + Day}},
         {{1}, {2}, {3}},
         {"MON, JULY 20", "TUE, JULY 21", "WED, JULY 22"}},
        {"09:00 and 14:00 share a day, 09:00 first",
         nullptr,
         {{12, MondayNine + 5 * Hour}, {11, MondayNine}},
         {{11, 12}},
         {"MON, JULY 20"}},
        // 23:30 in New York is 05:30 the next day in Paris: grouped by the device's day, headed by the event's.
        {"the event's zone ahead",
         "Europe/Paris",
         {{21, MondayNine + 14 * Hour + 30 * 60'000}, {22, MondayNine + Day}},
         {{21}, {22}},
         {"TUE, JULY 21", "TUE, JULY 21"}},
        {"a session without a start comes first, in 1970",
         nullptr,
         {{31, MondayNine}, {32, std::nullopt}},
         {{32}, {31}},
         {"WED, DECEMBER 31", "MON, JULY 20"}},
    };
    std::int64_t eventID = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventJSON(++eventID, "Classroom", "registered");
        // With no zone given, the JSON keeps whatever eventJSON put there, which the table treats
        // as the device's zone.
        if (c.zone) json.set("timeZone", c.zone);
        Array sessions;
        for (auto& [id, start] : c.sessions) {
            // The offset keeps sessions of different cases apart in the shared store: session 1 of
            // event 501 becomes 50101.
            auto session = sessionJSON(id + eventID * 100, start.value_or(0));
            // The 0 passed above is only a filler; the field has to be absent for the import to
            // see a session without a start. The screen then treats it as the epoch, which is
            // still the evening of Wednesday, December 31, 1969 in New York.
            if (!start) session.erase("startDateTime");
            sessions.push_back(session);
        }
        json.set("sessions", sessions);
        auto screen = show(import(json));
        ASSERT_TRUE(screen);
        auto expected = c.days;
        // The expected numbers get the same offset as the imported ones, so {{1}, {2}, {3}} for
        // event 501 becomes {{50101}, {50102}, {50103}}.
        for (auto& day : expected)
            for (auto& id : day) id += eventID * 100;
        EXPECT_EQ(dayIDs(*screen), expected);
        auto list = screen->listView();
        ASSERT_EQ(list->numberOfSections(), c.headers.size());
        // The text is built from the first session of each day, so this also relies on the groups
        // being in order.
        for (std::size_t section = 0; section < c.headers.size(); ++section)
            EXPECT_EQ(NUVEventsDetailVC::dayHeaderText(*screen->arrayOfDays[section].front()), c.headers[section]) << section;
        // The header shown is the prototype with that text.
        auto header = list->delegate()->viewForHeader(*list, 0);
        ASSERT_TRUE(header);
        EXPECT_NE(platform::describe(*header).find(c.headers[0]), std::string::npos) << platform::describe(*header);
    }
}

// Two separate rules are covered: whether the days are listed at all, and whether a listed row
// reacts to a tap. Waitlisted, declined and invited events list both days but dim their rows and
// open nothing; cancelled events and those without a status have no sections.
TEST_F(OlderDetailTest, TheStatusDecidesWhetherDaysShowAndWhetherTheirRowsOpenAnything) {
    struct Case {
        const char* status;  // empty: none
        std::size_t sections;
        bool selectable;
    } cases[] = {
        {"registered", 2, true}, {"attended", 2, true},  {"cancelled", 0, false}, {"", 0, false},
        {"waitlisted", 2, false}, {"declined", 2, false}, {"invited", 2, false},
    };
    std::int64_t eventID = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("status ") + c.status);
        auto json = eventJSON(++eventID, "Classroom", c.status);
        json.set("sessions", Array{sessionJSON(eventID * 10 + 1, MondayNine), sessionJSON(eventID * 10 + 2, MondayNine + Day)});
        auto screen = show(import(json));
        ASSERT_TRUE(screen);
        auto list = screen->listView();
        ASSERT_EQ(list->numberOfSections(), c.sections);
        // Without sections there is no row to fetch or tap, so the case ends here.
        if (c.sections == 0) continue;
        // The rows have to be laid out before cellForRow can return one.
        driver->settle();
        auto cell = list->cellForRow(IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell);
        // Dimming is applied to the content view, not to the cell itself, so that is where the
        // alpha is read.
        EXPECT_NEAR(cell->contentView()->alpha(), c.selectable ? 1.0 : NUVEventsDetailVC::DimmedRowAlpha, 1e-6);
        // The tap must reach dimmed rows too; what differs is only what the screen does with it.
        ASSERT_TRUE(driver->tap(cell));
        driver->settle();
        auto detail = std::dynamic_pointer_cast<zova::NUVCourseDetailViewController>(navigation->topViewController());
        EXPECT_EQ(detail != nullptr, c.selectable);
        // Only rows that can't be opened are checked here: a tap on one must not leave it
        // selected. For the others the expression is false whatever the selection is.
        EXPECT_FALSE(list->indexPathForSelectedRow() && !c.selectable) << "nothing selected";
        if (!detail) continue;
        // These compare pointers: the detail receives the very session and event objects the
        // screen holds, not copies or refetched ones.
        EXPECT_EQ(detail->session, screen->arrayOfDays[0][0]);
        EXPECT_EQ(detail->event, screen->fetchedEvent());
        EXPECT_EQ(detail->eventType, std::optional<zova::EventType>(zova::EventType::Classroom));
        // The back title is set on this screen's own navigation item, since that is the one a
        // pushed controller's back button takes it from.
        EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::optional<std::string>("Event " + std::to_string(eventID)));
        // Leaves the stack at the event screen again before the next case puts up its own.
        navigation->popViewController(false);
        driver->settle();
    }
}

// Three pre-work assessments, one of them completed, give a count of 2. A session without course
// work still gets the text "0", so a reader of the label must look at its hidden flag as well.
TEST_F(OlderDetailTest, ARowCountsTheCourseWorkStillToDoAndHidesAZero) {
    auto json = eventJSON(650, "Classroom", "registered");
    auto open = sessionJSON(6501, MondayNine);
    open.set("course", Dictionary{{"id", 6601},
                                  {"title", "Open work"},
                                  {"assessments", Dictionary{{"preWork", Array{Dictionary{{"id", 1}, {"isCompleted", false}},
                                                                               Dictionary{{"id", 2}, {"isCompleted", false}},
                                                                               Dictionary{{"id", 3}, {"isCompleted", true}}}}}}});
    // Both sessions fall on the same Monday, at 09:00 and 11:00, so they are rows 0 and 1 of one
    // section.
    json.set("sessions", Array{open, sessionJSON(6502, MondayNine + 2 * Hour)});
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    auto list = screen->listView();
    auto first = std::dynamic_pointer_cast<zova::NUVEventDetailCell>(list->cellForRow(IndexPath::forRow(0, 0)));
    auto second = std::dynamic_pointer_cast<zova::NUVEventDetailCell>(list->cellForRow(IndexPath::forRow(1, 0)));
    // The casts give null for another cell class, so this also checks that the rows are the event
    // detail's own cells.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->count()->text(), std::optional<std::string>("2"));
    EXPECT_FALSE(first->count()->isHidden());
    EXPECT_EQ(second->count()->text(), std::optional<std::string>("0"));
    EXPECT_TRUE(second->count()->isHidden());
    EXPECT_EQ(first->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
}

// Each case names an event kind, status and end, and the parts of the header that should follow
// from them. The expectations show that the kind alone isn't enough: an invited challenge shows
// its duration while a registered one does not, and a registered virtual event loses its calendar
// button and venue row once it has ended.
TEST_F(OlderDetailTest, TheHeaderShowsWhatTheKindAndStatusCallFor) {
    // A null venueText means the case makes no claim about the label, not that the label is empty.
    // A missing duration still shows as "0 hours" for an invited challenge.
    struct Case {
        const char* name;
        const char* type;
        const char* status;
        std::optional<double> duration;
        bool ended;
        bool durationShown;
        std::string durationText;
        bool calendarShown, venueRowShown;
        const char* registerKey;  // none: the button hidden
        const char* venueText;    // a key, or "venue": the venue's one-line text
    } cases[] = {
        {"invited challenge", "Challenge", "invited", 6, false, true, "6 hours", false, true, NUVEventsDetailVC::RegisterKey, "venue"},
        {"invited challenge without a duration", "Challenge", "invited", std::nullopt, false, true, "0 hours", false, true, NUVEventsDetailVC::RegisterKey, nullptr},
        {"registered challenge", "Challenge", "registered", 6, false, false, "", true, true, nullptr, nullptr},
        {"registered virtual, not ended", "Virtual", "registered", std::nullopt, false, false, "", true, true, nullptr, NUVEventsDetailVC::OnlineCheckInKey},
        {"registered virtual, ended", "Virtual", "registered", std::nullopt, true, false, "", false, false, nullptr, nullptr},
        {"declined classroom", "Classroom", "declined", std::nullopt, false, false, "", true, true, NUVEventsDetailVC::RegisterKey, nullptr},
        {"waitlisted classroom", "Classroom", "waitlisted", std::nullopt, false, false, "", false, true, nullptr, nullptr},
        {"classroom without a venue", "Classroom", "registered", std::nullopt, false, false, "", true, true, nullptr, NUVEventsDetailVC::VenueTBDKey},
    };
    std::int64_t eventID = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Events last three hours, so an ended one finished 45 hours before Now, and the others
        // begin a day after it. The wide margins keep the outcome away from the exact moment of
        // ending.
        const std::int64_t start = c.ended ? Now - 2 * Day : Now + Day;
        auto json = eventJSON(++eventID, c.type, c.status, start, start + 3 * Hour);
        if (c.duration) json.set("sessionDuration", *c.duration);
        // The table holds the constant itself, so comparing the pointers is enough to pick out the
        // one case that needs an event without a venue. Cases with a null venueText do get a
        // venue.
        if (c.venueText != NUVEventsDetailVC::VenueTBDKey) json.set("venue", venueJSON());
        // Set for every kind, so the online check-in text on the virtual event alone shows that
        // the kind decides, not the presence of a link.
        json.set("thankyouUrl", "https://meet.example.com/j/1");
        auto screen = show(import(json));
        ASSERT_TRUE(screen);
        EXPECT_EQ(!screen->durationTitleLabel()->isHidden(), c.durationShown);
        EXPECT_EQ(!screen->durationValueLabel()->isHidden(), c.durationShown);
        // The text matters only while the labels are shown; hidden labels may hold anything.
        if (c.durationShown) {
            EXPECT_EQ(screen->durationValueLabel()->text(), std::optional<std::string>(c.durationText));
        }
        EXPECT_EQ(!screen->addToCalendarButton()->isHidden(), c.calendarShown);
        EXPECT_EQ(!screen->venueView()->isHidden(), c.venueRowShown);
        auto registration = screen->eventRegistrationButton();
        EXPECT_EQ(registration->isHidden(), c.registerKey == nullptr);
        if (c.registerKey) {
            EXPECT_EQ(registration->currentTitle(), std::optional<std::string>(text(c.registerKey)));
        }
        EXPECT_EQ(screen->titleLabel()->text(), std::optional<std::string>("Event " + std::to_string(eventID)));
        EXPECT_EQ(screen->dateLabel()->text(), screen->fetchedEvent()->dateRangeText());
        if (c.venueText) {
            // "venue" is a marker in the table and stands for text computed from the imported
            // venue; other values are keys looked up with text().
            const std::string expected = std::string(c.venueText) == "venue" ? screen->fetchedEvent()->venue()->locationText(true) : text(c.venueText);
            EXPECT_EQ(screen->venueLabel()->text(), std::optional<std::string>(expected));
        }
        // A shown virtual row looks like a button: tinted, without a chevron and with a fixed
        // height. The ended virtual event is left out because its row is hidden.
        if (std::string(c.type) == "Virtual" && c.venueRowShown) {
            EXPECT_EQ(screen->venueView()->backgroundColor(), std::optional<platform::Color>(zova::NUVColorAdditions::globalTintColor()));
            EXPECT_TRUE(screen->venueView()->chevron()->isHidden());
            EXPECT_DOUBLE_EQ(screen->venueViewHeightConstraint->constant(), NUVEventsDetailVC::VirtualVenueRowHeight);
        }
        // The invited challenge's notes follow the duration line.
        EXPECT_EQ(screen->venueNotesToDurationVerticalConstraint->isActive(),
                  std::string(c.type) == "Challenge" && std::string(c.status) == "invited");
    }
}

// The notes arrive with a line break, which the label replaces with a space, so the link positions
// have to be found in the joined text. Both links are then tapped by the text they show, not by
// their address.
TEST_F(OlderDetailTest, TheVenueNotesShowOnOneLineAndOpenTheirPhoneNumberAndWebLink) {
    auto json = eventJSON(801, "Virtual", "registered", Now + Day, Now + Day + 2 * Hour);
    json.set("venueNotes", "Dial in: +1 (555) 010-9999\nSlides at https://example.com/slides");
    json.set("thankyouUrl", "https://meet.example.com/j/1");
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->venueNotesLabel()->text(), std::optional<std::string>("Dial in: +1 (555) 010-9999 Slides at https://example.com/slides"));
    // A height above zero together with the gap constant shows that the notes take up room under
    // the venue row instead of being collapsed.
    EXPECT_GT(screen->venueNotesHeightConstraint->constant(), 0);
    EXPECT_DOUBLE_EQ(screen->venueNotesToVenueViewVerticalConstraint->constant(), NUVEventsDetailVC::VenueNotesGap);
    ASSERT_TRUE(driver->tapLink("+1 (555) 010-9999")) << driver->lastFailure();
    ASSERT_TRUE(driver->tapLink("https://example.com/slides")) << driver->lastFailure();
    // The opener takes "tel:" once its scheme table has it; the address is the number's digits.
    if (platform::ExternalURLOpener::canOpen("tel:+15550109999")) {
        // Formatting is stripped from the phone number but the leading plus stays: "+1 (555)
        // 010-9999" opens as "tel:+15550109999". The addresses come in the order of the taps.
        EXPECT_EQ(waitForOpened(2), (std::vector<std::string>{"tel:+15550109999", "https://example.com/slides"}));
    } else {
        // Where the number can't be opened, its tap must leave no trace, so the web link is the
        // only address recorded.
        EXPECT_EQ(waitForOpened(1), (std::vector<std::string>{"https://example.com/slides"}));
    }
}

// While the description is collapsed, a tap on a web link inside it expands the text, exactly as
// the token would. The notes' links behave differently: they open their address.
TEST_F(OlderDetailTest, TheDescriptionEndsInTheTokenAndALinkInItShowsItWholeInsteadOfOpening) {
    auto json = eventJSON(802, "Classroom", "registered");
    std::string long_text = "<p>Read the guide at https://example.com/guide before you come.";
    // Twelve repeats make the text long enough to exceed the collapsed line limit, without which
    // there would be no token. The link stays in the first sentence so that it is visible before
    // expanding.
    for (int i = 0; i < 12; ++i) long_text += " Every part of the day builds on the one before, so come prepared and on time.";
    json.set("description", long_text + "</p>");
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    auto description = screen->eventDescription();
    EXPECT_EQ(description->numberOfLines(), NUVEventsDetailVC::CollapsedDescriptionLines);
    // The token is three dots plus the localized word, built the same way here so that the test
    // does not depend on the language.
    const std::string token = "..." + text(NUVEventsDetailVC::MoreTruncationKey);
    ASSERT_TRUE(description->linkShowing(token)) << "the text is cut with the token";
    // Has to be read before the tap, because expanding changes this same header's frame.
    const double collapsedHeader = screen->tableHeader()->frame().height();

    ASSERT_TRUE(driver->tapLink("https://example.com/guide")) << driver->lastFailure();
    EXPECT_TRUE(screen->isDescriptionExpanded());
    // Zero lines means no limit, and the token is removed as well, so nothing can be cut any more.
    EXPECT_EQ(description->numberOfLines(), 0);
    EXPECT_FALSE(description->attributedTruncationToken());
    // The header must grow along with its label; a margin of 40 rules out a mere rounding or
    // spacing change. If it stayed at the old height, the expanded text would have no room above
    // the list.
    EXPECT_GT(screen->tableHeader()->frame().height(), collapsedHeader + 40);
    EXPECT_GT(screen->eventDescriptionHeightConstraint->constant(), 100);
    // Gives a wrongly opened address time to be recorded; checking at once could pass too early.
    settle();
    EXPECT_TRUE(openedAddresses().empty()) << "a description link opens nothing";
}

// Covers the token's own tap and the two cases where there is none: a text that fits, and no
// description at all.
TEST_F(OlderDetailTest, TheTokenExpandsTheDescriptionAndAShortOneHasNoToken) {
    auto json = eventJSON(803, "Classroom", "registered");
    std::string long_text = "<p>Long.";
    for (int i = 0; i < 12; ++i) long_text += " Every part of the day builds on the one before, so come prepared and on time.";
    json.set("description", long_text + "</p>");
    auto shortJSON = eventJSON(804, "Classroom", "registered");
    shortJSON.set("description", "<p>One line.</p>");
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    const std::string token = "..." + text(NUVEventsDetailVC::MoreTruncationKey);
    ASSERT_TRUE(driver->tapLink(token)) << driver->lastFailure();
    EXPECT_TRUE(screen->isDescriptionExpanded());

    auto shortScreen = show(import(shortJSON));
    ASSERT_TRUE(shortScreen);
    // The same token string that was found and tapped on the long description is looked up here,
    // so its absence can't come from a misspelt token.
    EXPECT_FALSE(shortScreen->eventDescription()->linkShowing(token));
    EXPECT_FALSE(shortScreen->hairLineSeparatorView()->isHidden());
    // Without a description the separator closes the header.
    auto bare = show(import(eventJSON(805, "Classroom", "registered")));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->hairLineSeparatorView()->isHidden());
    // Without a description the vertical chain changes: the separator's bottom constraint takes
    // over and the description's top constraint is switched off. Leaving both active, or neither,
    // would give the header's height two sources or none.
    EXPECT_TRUE(bare->hairLineBottomConstraint->isActive());
    EXPECT_FALSE(bare->eventDescriptionTopConstraint->isActive());
}

// The kind is what separates the check-in from the pushed screens, and the venue's presence then
// chooses between the two screens. A virtual event never leaves the event detail, whether its link
// works or not.
TEST_F(OlderDetailTest, TheVenueRowOpensTheVenueTheToBeDeterminedScreenOrTheCheckIn) {
    struct Case {
        const char* name;
        const char* type;
        bool venue;
        const char* checkIn;
        const char* pushed;  // class name, or none
        const char* opened;  // address, or none
    } cases[] = {
        {"classroom with a venue", "Classroom", true, nullptr, "NUVEventVenueVC", nullptr},
        {"in-store without a venue", "In Store", false, nullptr, "NUVEventVenueTBDVC", nullptr},
        {"virtual", "Virtual", false, "https://meet.example.com/j/9", nullptr, "https://meet.example.com/j/9"},
        {"virtual with no link", "Virtual", false, "not a link", nullptr, nullptr},
    };
    ASSERT_TRUE(venueScreensBuilt());
    std::int64_t eventID = 900;
    // Opened addresses add up over the whole test, so each case is judged against the number
    // recorded before it.
    std::size_t openedBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventJSON(++eventID, c.type, "registered", Now + Day, Now + Day + Hour);
        if (c.venue) json.set("venue", venueJSON());
        if (c.checkIn) json.set("thankyouUrl", c.checkIn);
        auto screen = show(import(json));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver->tap(screen->venueView()));
        driver->settle();
        auto top = navigation->topViewController();
        if (c.pushed) {
            // Stops here when nothing was pushed, since the class name below would then be the
            // event screen's own.
            ASSERT_NE(top, screen);
            EXPECT_EQ(top->className(), std::string_view(c.pushed));
            EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::optional<std::string>("Event " + std::to_string(eventID)));
            if (top->className() == std::string_view("NUVEventVenueVC")) {
                EXPECT_EQ(venueEvent(top), screen->fetchedEvent());
            }
        } else {
            EXPECT_EQ(top, screen);
        }
        if (c.opened) {
            // For the virtual case openedBefore is 0, so this waits for one address and takes the
            // last one; the count then becomes 1, which the next case expects to stay unchanged.
            EXPECT_EQ(waitForOpened(openedBefore + 1).back(), c.opened);
            ++openedBefore;
        } else {
            // Waits before counting, so that a late opening would still be noticed.
            settle();
            EXPECT_EQ(openedAddresses().size(), openedBefore);
        }
        // Having any check-in text is enough for an enabled label. "not a link" therefore leaves
        // it enabled, although tapping the row opens nothing.
        EXPECT_EQ(screen->venueLabel()->isEnabled(), std::string(c.type) != "Virtual" || c.checkIn != nullptr);
    }
}

// On a tablet the header's text takes only part of the window, and both that share and the
// picture's height depend on the orientation. The test starts in landscape and turns the same
// screen to portrait, so the values must be recomputed and not only set at load.
TEST_F(OlderDetailTest, OnATabletTheVenueOpensInAPopoverAndTheHeaderFollowsTheOrientation) {
    ASSERT_TRUE(venueScreensBuilt());
    // The profile and the rotation come before the screen is shown, so its first layout already
    // uses the tablet's landscape values.
    driver->applyProfile(platform::DeviceProfile::tablet());
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    auto json = eventJSON(950, "Classroom", "registered");
    json.set("venue", venueJSON());
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    const double landscapeWidth = window->bounds().width();
    EXPECT_DOUBLE_EQ(screen->eventImageViewHeightConstraint->constant(), NUVEventsDetailVC::TabletLandscapeImageHeight);
    // The text width is a share of the window minus 32 points: a window 1000 wide would give 648
    // in landscape and 548 in portrait.
    EXPECT_DOUBLE_EQ(screen->headerTextWidth(), landscapeWidth * 0.68 - 32);
    // The title's height has to be measured at that same text width. Measured at another one, the
    // title could wrap differently and be cut off or leave a gap.
    EXPECT_DOUBLE_EQ(screen->eventTitleHeightConstraint->constant(),
                     screen->titleLabel()->sizeThatFits({landscapeWidth * 0.68 - 32, NUVEventsDetailVC::MeasureHeight}).height);

    ASSERT_TRUE(driver->tap(screen->venueView()));
    driver->settle();
    auto shown = driver->presented();
    ASSERT_TRUE(shown.controller);
    EXPECT_EQ(shown.style, platform::ViewController::ModalPresentationStyle::Popover);
    // The venue is wrapped in a navigation controller of its own, so size, arrow and source
    // rectangle are set on the wrapper and the venue screen is found as its top controller.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(shown.controller);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->topViewController()->className(), std::string_view("NUVEventVenueVC"));
    EXPECT_EQ(stack->preferredContentSize(), (platform::Size{300, 200}));
    EXPECT_EQ(stack->popoverPresentationController()->permittedArrowDirections(), platform::PopoverArrow::Up);
    // The rectangle is optional, so it is checked before it is read. Its 5 by 5 size makes it a
    // small point for the arrow to aim at, not the whole row.
    ASSERT_TRUE(stack->popoverPresentationController()->sourceRect());
    EXPECT_EQ(stack->popoverPresentationController()->sourceRect()->size, (platform::Size{5, 5}));
    // The popover is closed before turning, so the second half looks only at the header.
    navigation->dismiss(false);
    driver->settle();

    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::Portrait));
    driver->settle();
    const double portraitWidth = window->bounds().width();
    EXPECT_DOUBLE_EQ(screen->eventImageViewHeightConstraint->constant(), NUVEventsDetailVC::TabletPortraitImageHeight);
    EXPECT_DOUBLE_EQ(screen->headerTextWidth(), portraitWidth * 0.58 - 32);
}

// Opening by session number uses the same rule as tapping a row: the session must be in the shown
// days and its event must allow selection. In the invited case 9112 is listed, yet the answer is
// still false.
TEST_F(OlderDetailTest, ACourseDetailIsOpenedForAShownSelectableSessionAndTheAnswerSaysSo) {
    struct Case {
        const char* name;
        const char* status;
        std::int64_t asked;
        bool opened;
    } cases[] = {
        {"a shown session", "registered", 9112, true},
        {"no such session", "registered", 4242, false},
        {"not selectable", "invited", 9112, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventJSON(911, "Classroom", c.status);
        json.set("sessions", Array{sessionJSON(9111, MondayNine), sessionJSON(9112, MondayNine + Day)});
        auto screen = show(import(json));
        ASSERT_TRUE(screen);
        std::optional<bool> answer;
        screen->showCourseDetailControllerForSessionID(c.asked, [&](bool opened) { answer = opened; });
        // The answer must not come during the call itself, so a caller can't rely on it right
        // after the call returns.
        EXPECT_FALSE(answer) << "on the next turn";
        // The callback writes to a local of this loop pass by reference, so the wait has to finish
        // before the pass ends.
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        // An answer of true may come before the push has finished; the top controller is only read
        // once the transition is over.
        driver->settle();
        EXPECT_EQ(*answer, c.opened);
        auto detail = std::dynamic_pointer_cast<zova::NUVCourseDetailViewController>(navigation->topViewController());
        EXPECT_EQ(detail != nullptr, c.opened);
        if (detail) {
            EXPECT_EQ(detail->session->sessionID(), std::optional<std::int64_t>(c.asked));
        }
    }
    // A screen closed before the turn opens nothing and says so.
    auto json = eventJSON(912, "Classroom", "registered");
    json.set("sessions", Array{sessionJSON(9121, MondayNine)});
    // Built directly and not put on the navigation stack, so the test holds the reference that
    // resetting it gives up.
    auto screen = std::dynamic_pointer_cast<NUVEventsDetailVC>(zova::NUVStoryboardAdditions::instantiateEventDetail());
    ASSERT_TRUE(screen);
    screen->setFetchedEvent(import(json));
    std::optional<bool> answer;
    screen->showCourseDetailControllerForSessionID(9121, [&](bool opened) { answer = opened; });
    // Drops the screen between the request and its turn. The callback still has to be called, with
    // false, so a caller waiting for it is not left hanging.
    screen.reset();
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

// Performs the segues directly, without the taps that usually choose between them, so a segue can
// be checked even where the event's kind would not lead to it: this virtual event also opens the
// address screen.
TEST_F(OlderDetailTest, TheSeguesHandTheirDestinationsTheEvent) {
    ASSERT_TRUE(venueScreensBuilt());
    auto json = eventJSON(920, "Virtual", "registered", Now + Day, Now + Day + Hour);
    json.set("sessions", Array{sessionJSON(9201, Now + Day)});
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    screen->performSegue(NUVEventsDetailVC::ShowVenueVirtualSegue, nullptr);
    driver->settle();
    auto top = navigation->topViewController();
    ASSERT_EQ(top->className(), std::string_view("NUVEventVirtualVenueDetailVC"));
    navigation->popViewController(false);
    driver->settle();
    screen->performSegue(NUVEventsDetailVC::ShowVenueAddressSegue, nullptr);
    driver->settle();
    ASSERT_EQ(navigation->topViewController()->className(), std::string_view("NUVEventVenueVC"));
    // The virtual venue screen above is checked by class name alone; here the event handed over
    // must also be the same object as the screen's.
    EXPECT_EQ(venueEvent(navigation->topViewController()), screen->fetchedEvent());
    navigation->popViewController(false);
    driver->settle();
    // A course segue whose sender is no session hands nothing.
    screen->performSegue(NUVEventsDetailVC::ShowCourseDetailsSegue, nullptr);
    driver->settle();
    auto detail = std::dynamic_pointer_cast<zova::NUVCourseDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // The event is held back too, although the screen has one: without a session as sender the
    // detail stays entirely empty.
    EXPECT_FALSE(detail->event);
    EXPECT_FALSE(detail->session);
}

// Leaving for the course detail and coming back makes the screen appear again, which is the moment
// it reads the stored event. The test does this twice: after a change in the store and after a
// deletion.
TEST_F(OlderDetailTest, OpeningCapturesTheViewAndEachAppearanceShowsTheStoredEventAgain) {
    auto json = eventJSON(930, "Classroom", "registered");
    json.set("sessions", Array{sessionJSON(9301, MondayNine)});
    auto screen = show(import(json));
    ASSERT_TRUE(screen);
    auto viewed = viewedEvents();
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].attributes.find("myEventID")->integerValue(), std::optional<std::int64_t>(930));
    EXPECT_EQ(viewed[0].attributes.find("status")->textValue(), std::optional<std::string>("registered"));

    // Another context changes the stored title; the next appearance shows it.
    auto other = store_->newBackgroundContext();
    // The change is saved through a separate context, so the screen's own objects were not edited
    // and the new title can only reach it by way of the store. An ASSERT inside the block leaves
    // just the block, not the test.
    other->performAndWait([&] {
        auto stored = NUVTrainingEvent::fetchRequestForEventID(930, other);
        ASSERT_TRUE(stored);
        stored->setTitle(std::string("Renamed event"));
        ASSERT_TRUE(other->save());
    });
    // The segue serves only to cover the screen; its empty sender does not matter here.
    screen->performSegue(NUVEventsDetailVC::ShowCourseDetailsSegue, nullptr);
    driver->settle();
    navigation->popViewController(false);
    driver->settle();
    // The refreshed title may arrive after the transition has ended, so it is awaited rather than
    // read once.
    ASSERT_TRUE(waitFor([&] { return screen->titleLabel()->text() == std::optional<std::string>("Renamed event"); }))
        << screen->titleLabel()->text().value_or("<none>");
    EXPECT_EQ(viewedEvents().size(), 1u) << "captured once, at load";

    // Gone from the store: the screen keeps what it shows.
    other->performAndWait([&] {
        other->deleteObject(NUVTrainingEvent::fetchRequestForEventID(930, other));
        ASSERT_TRUE(other->save());
    });
    screen->performSegue(NUVEventsDetailVC::ShowCourseDetailsSegue, nullptr);
    driver->settle();
    navigation->popViewController(false);
    driver->settle();
    // No change is expected, so there is no condition to wait for; settling gives a refresh time
    // to do harm before the old title and the single day are checked.
    settle();
    EXPECT_EQ(screen->titleLabel()->text(), std::optional<std::string>("Renamed event"));
    EXPECT_EQ(screen->listView()->numberOfSections(), 1u);
}

// Goes through add, delete, cancel and refusal on one screen, in an order where each step starts
// from what the previous one stored. The stored identifier decides whether the editor opens on a
// new entry or on the existing one.
TEST_F(OlderDetailTest, TheCalendarEditorsOutcomesReachTheStoredEvent) {
    // The authorization state is static and shared by the whole process, so it is reset before use
    // and again at the end; otherwise the refusal set below would carry over to later tests.
    platform::CalendarAuthorization::reset();
    platform::CalendarAuthorization::setAuthorizationStatus(platform::CalendarAuthorization::Status::FullAccess);
    auto screen = show(import(eventJSON(940, "Classroom", "registered")));
    ASSERT_TRUE(screen);
    platform::CalendarEditDriver editing(*driver);
    // Reads the identifier through a new context on every call, so it reports what was saved to
    // the store and not what the screen holds in memory. It is empty both when the event has no
    // identifier and when the event isn't found.
    auto storedIdentifier = [&] {
        std::optional<std::string> identifier;
        auto fresh = store_->newBackgroundContext();
        fresh->performAndWait([&] {
            if (auto stored = NUVTrainingEvent::fetchRequestForEventID(940, fresh)) identifier = stored->calendarEventIdentifier();
        });
        return identifier;
    };

    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    ASSERT_TRUE(editing.editor()) << "the editor is shown";
    EXPECT_FALSE(editing.editor()->entry()->identifier()) << "a new entry";
    ASSERT_TRUE(editing.tapAdd()) << editing.lastFailure();
    driver->settle();
    ASSERT_TRUE(waitFor([&] { return storedIdentifier().has_value(); }));
    // Kept for the next tap, which must reopen this same entry instead of creating a second one.
    const auto saved = storedIdentifier();

    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    ASSERT_TRUE(editing.editor());
    EXPECT_EQ(editing.editor()->entry()->identifier(), saved) << "the stored entry again";
    ASSERT_TRUE(editing.tapDelete()) << editing.lastFailure();
    driver->settle();
    // Deleting the calendar entry also clears the event's identifier; a leftover one would make
    // the next tap look for an entry that no longer exists.
    ASSERT_TRUE(waitFor([&] { return !storedIdentifier().has_value(); }));
    EXPECT_FALSE(driver->presented().controller) << "the editor is dismissed";

    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    ASSERT_TRUE(editing.editor());
    EXPECT_FALSE(editing.editor()->entry()->identifier()) << "a new entry once the old one is deleted";
    ASSERT_TRUE(editing.tapCancel()) << editing.lastFailure();
    driver->settle();
    // Cancelling should store nothing, so there is time for a wrong save to land before the
    // identifier is read.
    settle();
    EXPECT_FALSE(storedIdentifier());

    // Access refused: the alert with only OK, nothing stored.
    platform::CalendarAuthorization::setAuthorizationStatus(platform::CalendarAuthorization::Status::Denied);
    ASSERT_TRUE(driver->tap(screen->addToCalendarButton()));
    driver->settle();
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    EXPECT_EQ(alert.title, std::optional<std::string>(text(NUVEventsDetailVC::AccessAlertTitleKey)));
    EXPECT_EQ(alert.message, std::optional<std::string>(text(NUVEventsDetailVC::AccessAlertMessageKey)));
    // Comparing the whole list also shows that there is no second action beside OK.
    EXPECT_EQ(alert.actions, std::vector<std::string>{text(NUVEventsDetailVC::AlertOKKey)});
    ASSERT_TRUE(driver->tapAlertAction(text(NUVEventsDetailVC::AlertOKKey)));
    driver->settle();
    platform::CalendarAuthorization::reset();
}

// Each picture exists under one kind only: 961 where the fetcher keeps it, 962 as an asset, and
// 963 has no file. Finding the first two shows that both places are searched, and the third that a
// missing file gives no image rather than a placeholder.
TEST_F(OlderDetailTest, ThePictureIsTheStoredEventPictureOfEitherKindAndNoneWithoutAFile) {
    // The image fetcher keeps an event's picture under its own kind; the asset kind is read first.
    auto fetched = zova::NUVImageFiles::imagePathForType(NUVTrainingEvent::ImageType, 961);
    auto asset = zova::NUVPersistentService::learnAssetImagePathForType(zova::NUVAssetImageTypeEvent, 962);
    ASSERT_TRUE(fetched && asset);
    for (const auto& path : {*fetched, *asset}) {
        (void)platform::FileManager::defaultManager().createDirectory(path.substr(0, path.rfind('/')), true);
        ASSERT_TRUE(platform::writeFileAtomically(path, zovatest::testPNG(40, 32, 24)));
    }
    const struct {
        std::int64_t id;
        bool shown;
    } cases[] = {{961, true}, {962, true}, {963, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto screen = show(import(eventJSON(c.id, "Classroom", "registered")));
        ASSERT_TRUE(screen);
        auto image = screen->eventImageView()->image();
        EXPECT_EQ(image != nullptr, c.shown);
        if (image) {
            // The width matches the 32 passed to testPNG, so the image shown is the one read from
            // the file.
            EXPECT_DOUBLE_EQ(image->size().width, 32);
        }
    }
}

// With no event the header is transparent, the list's background view is fully visible in its
// place and no view is captured. The header is still there, only with alpha 0.
TEST_F(OlderDetailTest, WithoutAnEventTheHeaderIsHiddenAndTheButtonsDoNothing) {
    auto screen = show(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_NEAR(screen->tableHeader()->alpha(), 0, 1e-6);
    EXPECT_NEAR(screen->listView()->backgroundView()->alpha(), 1, 1e-6);
    EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
    // The actions are called directly, since the invisible header can't be relied on for taps.
    // Each must return early without an event, leaving nothing pushed or presented.
    screen->didTapRegisterButtonWithSender(nullptr);
    screen->didTapAddToCalendarButtonWithSender(nullptr);
    screen->openVenueDetailWithSender(nullptr);
    driver->settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(driver->presented().controller);
    EXPECT_TRUE(viewedEvents().empty());
}

}  // namespace
}  // namespace olderdetailtest
