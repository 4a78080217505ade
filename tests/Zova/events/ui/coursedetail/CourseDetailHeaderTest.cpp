// The older course detail's header: what the event's kind, status and end decide, the
// description with its token, the venue notes' links, and the location row's taps.
#include <gtest/gtest.h>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseLocationView.hpp"
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "tests/Zova/events/ui/coursedetail/CourseDetailTestSupport.hpp"

namespace coursedetailtest {
namespace {

// Each case stores one event with one session and one course, opens it and reads the finished
// header. The last argument of open picks between two forms: the page of a single-course event, or
// a session's course, where the calendar button and the picture are gone and the status is hidden.
TEST_F(OlderCourseDetailTest, TheHeaderShowsWhatTheEventsKindStatusAndEndCallFor) {
    struct Case {
        const char* name;
        const char* type;
        const char* status;
        bool ended;
        bool singleCourse;
        bool checkIn;
        bool locationHidden;
        bool calendarShown;  // for a session's course the button leaves the header
        bool registerShown;
        // A nullptr leaves the button's title unchecked, as for a session's course, where the
        // button is hidden.
        const char* registerKey;
        // "Room 1, " with the trailing comma marks a place that the loop completes with the
        // venue's text; "Room 1" is compared as it stands.
        std::string location;
    } cases[] = {
        {"virtual single course, registered, before its end", "Virtual", "registered", false, true, true, false, true, false,
         NUVCourseDetailViewController::UpdateRegistrationKey, ""},
        {"the same after its end", "Virtual", "registered", true, true, true, true, false, false,
         NUVCourseDetailViewController::UpdateRegistrationKey, ""},
        {"classroom single course, invited", "Classroom", "invited", false, true, false, false, false, true,
         NUVCourseDetailViewController::RegisterKey, "Room 1, "},
        {"classroom single course, registered", "Classroom", "registered", false, true, false, false, true, false,
         NUVCourseDetailViewController::UpdateRegistrationKey, "Room 1, "},
        {"a session's course of a classroom event", "Classroom", "invited", false, false, false, false, false, false, nullptr, "Room 1"},
        // Its place is kept as the title, the row hidden.
        {"a session's course of a virtual event", "Virtual", "registered", false, false, false, true, false, false, nullptr, "Room 1"},
    };
    // The cases run through events 7201 to 7206, with the session at +10 and the course at +20.
    // The three ranges do not overlap, so an ID found in a title also tells which object it came
    // from.
    std::int64_t id = 7200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        storeEvents({eventWith(id, c.type, c.status, Array{sessionWith(id + 10, courseWith(id + 20, {}, {}))}, c.ended)});
        auto screen = open(id, id + 10, c.singleCourse);
        ASSERT_TRUE(screen);
        auto row = screen->locationView();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->isOnlineCheckIn(), c.checkIn);
        EXPECT_EQ(row->isHidden(), c.locationHidden);
        // A single course's place is followed by the venue's one-line text.
        std::string location = c.location;
        if (location == "Room 1, ") location += screen->event->venue()->locationText(true);
        // The check-in cases leave their location empty, so the title of a check-in row is not
        // compared.
        if (!c.checkIn) { EXPECT_EQ(row->courseLocationTitleLabel()->text().value_or(""), location); }
        auto calendar = screen->addToCalendarButton();
        if (c.singleCourse) {
            ASSERT_TRUE(calendar);
            EXPECT_EQ(!calendar->isHidden(), c.calendarShown);
            EXPECT_TRUE(screen->eventImageView()) << "the picture stays for a single-course event";
        } else {
            // Both getters must return null here: a button or picture that is merely hidden would
            // fail.
            EXPECT_FALSE(calendar) << "the button left the header";
            EXPECT_FALSE(screen->eventImageView()) << "so did the picture";
            EXPECT_TRUE(screen->statusLabel()->isHidden());
        }
        EXPECT_EQ(!screen->registerButton()->isHidden(), c.registerShown);
        if (c.registerKey) { EXPECT_EQ(screen->registerButton()->currentTitle(), std::optional<std::string>(text(c.registerKey))); }
        // A single course is titled after its event, a session's course after its session: the
        // first case expects "Event 7201", the fifth "Session 7215".
        EXPECT_EQ(screen->courseTitleLabel()->text(), std::optional<std::string>(c.singleCourse ? "Event " + std::to_string(id)
                                                                                                : "Session " + std::to_string(id + 10)));
        EXPECT_FALSE(screen->courseDatetimeLabel()->text().value_or("").empty());
        // The header is as high as its stack (and the picture above it).
        auto header = screen->headerView();
        // Without the picture the stack alone makes up the header's height, so the image
        // constraint is added for a single course only.
        double wanted = screen->headerStackView()->frame().height();
        if (c.singleCourse) wanted += screen->eventImageViewHeightConstraint()->constant();
        EXPECT_DOUBLE_EQ(header->frame().height(), wanted);
        // Leaves nothing pushed above the root, so the next case opens its screen from the same
        // starting point.
        navigation->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(OlderCourseDetailTest, ASessionsDateIsItsIntervalInTheEventsZoneAndEmptyWithoutBothEnds) {
    Dictionary zoned = eventWith(7301, "Classroom", "registered",
                                 Array{sessionWith(7311, courseWith(7321, {}, {})), sessionWith(7312, courseWith(7322, {}, {}))});
    zoned.set("timeZone", "Europe/Paris");
    // Both this array and the session below are copies, so erasing the end changes nothing in the
    // event until the sessions are set again. Session 7311 goes back as it was, and only 7312
    // loses its end.
    auto sessions = *zoned.find("sessions")->array();
    Dictionary openEnded = *sessions[1].dictionary();
    openEnded.erase("endDateTime");
    zoned.set("sessions", Array{sessions[0], Value(openEnded)});
    storeEvents({zoned});
    auto screen = open(7301, 7311, false);
    ASSERT_TRUE(screen);
    const std::string shown = screen->courseDatetimeLabel()->text().value_or("");
    EXPECT_NE(shown.find("2026"), std::string::npos) << shown;
    // The same summer offset of Paris can be written as an abbreviation or as an offset from GMT,
    // so either form is accepted.
    EXPECT_TRUE(shown.find("CEST") != std::string::npos || shown.find("GMT+2") != std::string::npos) << "the event's zone: " << shown;
    navigation->popToRootViewController(false);
    auto noEnd = open(7301, 7312, false);
    ASSERT_TRUE(noEnd);
    // With the end missing the whole text is empty; the start alone is not shown.
    EXPECT_EQ(noEnd->courseDateText(), "");
}

std::string longDescription() {
    // The link stands in the first sentence, so it is still in sight, and can be tapped, while the
    // description is cut to three lines.
    std::string html = "<p>Read the guide at https://example.com/guide before you come.";
    for (int i = 0; i < 12; ++i) html += " Every part of the day builds on the one before, so come prepared and on time.";
    return html + "</p>";
}

TEST_F(OlderCourseDetailTest, ALongDescriptionEndsInTheTokenAndATapOnItOrALinkShowsItWholeForGood) {
    // Both taps must have the same effect: the token and an ordinary link in the text each expand
    // the description.
    const struct {
        const char* name;
        std::string tapped;
    } taps[] = {{"the token", "..." + text(NUVCourseDetailViewController::MoreTruncationKey)}, {"a link", "https://example.com/guide"}};
    std::int64_t id = 7400;
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.name);
        ++id;
        Dictionary session = sessionWith(id + 10, courseWith(id + 20, {}, {}));
        session.set("description", longDescription());
        storeEvents({eventWith(id, "Classroom", "registered", Array{session})});
        auto screen = open(id, id + 10, true);
        ASSERT_TRUE(screen);
        auto description = screen->courseDescription();
        EXPECT_EQ(description->numberOfLines(), 3);
        // Asserted first, because the next check dereferences the link that is found here.
        ASSERT_TRUE(description->linkShowing("..." + text(NUVCourseDetailViewController::MoreTruncationKey))) << "cut with the token";
        EXPECT_EQ(description->linkShowing("..." + text(NUVCourseDetailViewController::MoreTruncationKey))->url,
                  NUVCourseDetailViewController::TruncationTokenLink);
        // Taken before the tap, as the only measure of how far the header grows afterwards.
        const double collapsed = screen->headerView()->frame().height();
        ASSERT_TRUE(driver->tapLink(tap.tapped)) << driver->lastFailure();
        driver->settle();
        EXPECT_TRUE(screen->isDescriptionExpanded());
        // Zero lines stands for no limit, and the token has to go as well, since nothing is cut
        // any more.
        EXPECT_EQ(description->numberOfLines(), 0);
        EXPECT_FALSE(description->attributedTruncationToken());
        EXPECT_GT(screen->headerView()->frame().height(), collapsed + 40) << "the header grows";

        // A refresh keeps it whole.
        navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->settle();
        // Opening the screen has already asked for this event, so the count is taken before the
        // pop and the wait is for one request more. Only then has the reload begun that could have
        // collapsed the text again.
        const auto before = requestsTo("/events/" + std::to_string(id)).size();
        navigation->popViewController(false);
        ASSERT_TRUE(settleUntil([&] { return requestsTo("/events/" + std::to_string(id)).size() > before; }));
        settle();
        EXPECT_EQ(screen->courseDescription()->numberOfLines(), 0);
        EXPECT_FALSE(screen->courseDescription()->attributedTruncationToken());
        settle();
        EXPECT_TRUE(openedAddresses().empty()) << "a description link opens nothing";
        navigation->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(OlderCourseDetailTest, AShortDescriptionHasNoTokenAndNoneHidesTheDescriptionAndItsLine) {
    Dictionary described = sessionWith(7511, courseWith(7521, {}, {}));
    described.set("description", "<p>One line.</p>");
    // Both sessions belong to one event, so the description is the only thing set differently
    // between the two screens.
    storeEvents({eventWith(7501, "Classroom", "registered", Array{described, sessionWith(7512, courseWith(7522, {}, {}))})});
    auto screen = open(7501, 7511, false);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->courseDescription()->linkShowing("..." + text(NUVCourseDetailViewController::MoreTruncationKey)));
    EXPECT_FALSE(screen->courseDescription()->isHidden());
    EXPECT_GT(screen->courseDescriptionHeightConstraint()->constant(), 0);
    navigation->popToRootViewController(false);
    auto bare = open(7501, 7512, false);
    ASSERT_TRUE(bare);
    // The separator line is hidden together with the description, so no line is left standing over
    // an empty space.
    EXPECT_TRUE(bare->courseDescription()->isHidden());
    EXPECT_TRUE(bare->hairLineSeparatorView()->isHidden());
}

TEST_F(OlderCourseDetailTest, TheVenueNotesShowOnOneLineAndTheirLinkAndPhoneNumberReachTheOpener) {
    Dictionary json = eventWith(7601, "Virtual", "registered", Array{sessionWith(7611, courseWith(7621, {}, {}), false, std::nullopt)});
    // The line break must turn into a space for the notes to fit on one line, which the text check
    // below spells out.
    json.set("venueNotes", "Dial in: +1 (555) 010-9999\nSlides at https://example.com/slides");
    storeEvents({json});
    auto screen = open(7601, 7611, true);
    ASSERT_TRUE(screen);
    auto notes = screen->venueNotesLabel();
    EXPECT_FALSE(notes->isHidden());
    EXPECT_EQ(notes->text(), std::optional<std::string>("Dial in: +1 (555) 010-9999 Slides at https://example.com/slides"));
    ASSERT_TRUE(driver->tapLink("+1 (555) 010-9999")) << driver->lastFailure();
    ASSERT_TRUE(driver->tapLink("https://example.com/slides")) << driver->lastFailure();
    // The number is reduced to what a tel address takes: "+1 (555) 010-9999" keeps its plus and
    // digits and loses spaces, brackets and dash. The order follows the two taps.
    EXPECT_EQ(waitForOpened(2), (std::vector<std::string>{"tel:+15550109999", "https://example.com/slides"}));
    // Links in the notes go to the opener, unlike those in the description, and must not expand
    // it.
    EXPECT_FALSE(screen->isDescriptionExpanded());

    // Classroom: no notes at all.
    Dictionary classroom = eventWith(7602, "Classroom", "registered", Array{sessionWith(7612, courseWith(7622, {}, {}))});
    // The event does carry notes, so their absence below comes from its kind and not from missing
    // data.
    classroom.set("venueNotes", "Parking at https://example.com/parking");
    storeEvents({classroom});
    navigation->popToRootViewController(false);
    auto other = open(7602, 7612, true);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->venueNotesLabel()->isHidden());
    EXPECT_EQ(other->venueNotesLabel()->text().value_or(""), "");
}

TEST_F(OlderCourseDetailTest, TheLocationRowOpensTheVenueOrTheCheckInAddress) {
    struct Case {
        const char* name;
        const char* type;
        bool singleCourse;
        bool pushesVenue;
        const char* opened;
        // The back button is named after what the screen shows: the event for a single course
        // (7701), the session for a session's course (event 7702, so session 7712).
        std::string backTitle;
    } cases[] = {
        {"classroom single course", "Classroom", true, true, nullptr, "Event 7701"},
        {"in-store session's course", "In Store", false, true, nullptr, "Session 7712"},
        {"virtual single course", "Virtual", true, false, "https://events.zova.example/7703/check-in", ""},
    };
    std::int64_t id = 7700;
    // The opened addresses pile up over the loop, so each case that opens one waits for the count
    // to pass this number and looks at the last entry.
    std::size_t opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        storeEvents({eventWith(id, c.type, "registered", Array{sessionWith(id + 10, courseWith(id + 20, {}, {}))})});
        auto screen = open(id, id + 10, c.singleCourse);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver->tap(screen->locationView())) << driver->lastFailure();
        driver->settle();
        auto top = navigation->topViewController();
        if (c.pushesVenue) {
            auto venue = std::dynamic_pointer_cast<zova::NUVEventVenueVC>(top);
            ASSERT_TRUE(venue);
            // The venue screen must get the very objects this screen holds, not others with the
            // same IDs.
            EXPECT_EQ(venue->event, screen->event);
            EXPECT_EQ(venue->session, screen->session);
            EXPECT_TRUE(venue->appendCourseLocation);
            EXPECT_EQ(screen->navigationItem()->backButtonTitle(), std::optional<std::string>(c.backTitle));
        } else {
            // A check-in opens an address and pushes nothing, so the detail stays on top.
            EXPECT_EQ(top, screen);
        }
        if (c.opened) {
            EXPECT_EQ(waitForOpened(opened + 1).back(), c.opened);
            ++opened;
        }
        navigation->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(OlderCourseDetailTest, OnATabletTheVenueIsAPopoverFromTheTitleAndThePictureFollowsTheOrientation) {
    // The profile and the orientation are set before the screen opens, so the first height checked
    // is the one chosen at opening and the later rotation tests the change.
    driver->applyProfile(platform::DeviceProfile::tablet());
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::Portrait));
    storeEvents({eventWith(7801, "Classroom", "registered", Array{sessionWith(7811, courseWith(7821, {}, {}))})});
    auto screen = open(7801, 7811, true);
    ASSERT_TRUE(screen);
    EXPECT_DOUBLE_EQ(screen->eventImageViewHeightConstraint()->constant(), NUVCourseDetailViewController::TabletPortraitImageHeight);

    // The row itself takes no tap: only its title does.
    auto row = screen->locationView();
    EXPECT_TRUE(row->gestureRecognizers().empty());
    ASSERT_TRUE(driver->tap(row->courseLocationTitleLabel())) << driver->lastFailure();
    driver->settle();
    auto shown = driver->presented();
    ASSERT_TRUE(shown.controller);
    EXPECT_EQ(shown.style, platform::ViewController::ModalPresentationStyle::Popover);
    // The venue is not presented bare: it sits in a navigation controller, which carries the
    // preferred size and the popover settings.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(shown.controller);
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::NUVEventVenueVC>(stack->topViewController()));
    EXPECT_EQ(stack->preferredContentSize(), (platform::Size{300, 200}));
    auto popover = stack->popoverPresentationController();
    EXPECT_EQ(popover->permittedArrowDirections(), platform::PopoverArrow::Up);
    // The rectangle is optional and is dereferenced on the next line.
    ASSERT_TRUE(popover->sourceRect());
    EXPECT_EQ(popover->sourceRect()->size, (platform::Size{5, 5}));
    EXPECT_EQ(popover->sourceView(), std::static_pointer_cast<platform::View>(row->courseLocationTitleLabel()));
    // The popover is closed first, so the rotation is checked on the detail screen alone.
    navigation->dismiss(false);
    driver->settle();

    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft));
    driver->settle();
    EXPECT_DOUBLE_EQ(screen->eventImageViewHeightConstraint()->constant(), NUVCourseDetailViewController::TabletLandscapeImageHeight);
    // The rotation must also refit the header: a new picture height without a new header height
    // would break this sum.
    EXPECT_DOUBLE_EQ(screen->headerView()->frame().height(),
                     screen->headerStackView()->frame().height() + NUVCourseDetailViewController::TabletLandscapeImageHeight);
}

}  // namespace
}  // namespace coursedetailtest

namespace coursedetailtest {
namespace {

TEST_F(OlderCourseDetailTest, MissingSessionVenueOrEventShowEmptyTextsAndNoRows) {
    // The course has an assessment, so the missing rows further down come from the missing session
    // and not from an empty course.
    Dictionary bare = eventWith(7901, "Classroom", "registered", Array{sessionWith(7911, courseWith(7921, Array{Value(assessment("QUIZ", 1))}, {}), false, std::nullopt)});
    bare.erase("venue");
    storeEvents({bare});
    // A single course without a session place or venue: an empty location title.
    auto screen = open(7901, 7911, true);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->locationView()->courseLocationTitleLabel()->text().value_or(""), "");
    navigation->popToRootViewController(false);

    // No session: no date, no rows, the event's title.
    auto sessionless = open(7901, 0, true);
    ASSERT_TRUE(sessionless);
    // Session 0 matches nothing in the event, so the screen keeps its event and has a null
    // session.
    EXPECT_FALSE(sessionless->session);
    EXPECT_EQ(sessionless->courseDatetimeLabel()->text().value_or(""), "");
    EXPECT_TRUE(sessionless->rowDataSource.empty());
    EXPECT_EQ(sessionless->courseTitleLabel()->text(), std::optional<std::string>("Event 7901"));
    navigation->popToRootViewController(false);

    // No event: the buttons and the location row do nothing, nothing is captured.
    const auto viewsBefore = courseViews().size();
    // Built directly and not through open, so no event is ever set on it.
    auto eventless = std::dynamic_pointer_cast<NUVCourseDetailViewController>(zova::NUVStoryboardAdditions::instantiateCourseDetail());
    ASSERT_TRUE(eventless);
    navigation->pushViewController(eventless, false);
    driver->settle();
    // The handlers are called directly, with a null recogniser for the location, so their own
    // handling of a missing event is tested whatever the screen shows.
    eventless->didTapRegisterButton();
    eventless->didTapAddToCalendarButton();
    eventless->handleLocationTap(nullptr, {0, 0});
    driver->settle();
    // Gives an address or a view record that should not come time to arrive before the checks for
    // none.
    settle();
    EXPECT_EQ(navigation->topViewController(), eventless);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(openedAddresses().empty());
    // Compared with the earlier count and not with 0, since the screens opened before may have
    // recorded views of their own.
    EXPECT_EQ(courseViews().size(), viewsBefore);
}

}  // namespace
}  // namespace coursedetailtest
