// The session header filled from stored sessions of each kind and status and from the stand-in
// record: the calendar button, the two marks, the registration-required note (plain, linked to
// the event and tappable, or the challenge's), the hidden description and address lines and the
// time range.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/events/ui/session/SessionScreenTestSupport.hpp"

namespace sessiondetailtest {
namespace {

using eventdetailtest::text;

// Events are stored, their sessions read back by id, and each header is judged by the labels and
// buttons it exposes. The fixture's headerFor sets the link flag before it configures the header;
// the last test skips the store and fills a header from a record built in memory. Where a tap or
// the accessibility tree is checked, the header is first hosted on the window, framed and laid
// out. That window is shared with the fixture, so a test that carries on afterwards puts the
// fixture's navigation controller back as its root.
class SessionDetailHeaderViewTest : public SessionScreenTest {};

// A missing view counts as hidden, so a row expecting no button passes whether the header lacks it
// or merely hides it.
bool hidden(const std::shared_ptr<platform::View>& view) { return !view || view->isHidden(); }

// Every row becomes an event of its own, read back and shown. The rows pin separate rules: the
// calendar button needs a challenge that is registered, missed or declined; the no-show mark
// follows the status whatever the kind; the note appears for invited and waitlisted learners and
// for a declined challenge.
TEST_F(SessionDetailHeaderViewTest, CalendarButtonMarksAndNoteFollowTheEventsKindAndStatus) {
    const struct {
        const char* name;
        const char* type;
        // None means the stored event has no status key at all, which the header must treat like
        // an invitation.
        std::optional<const char*> status;
        // This only permits the link. A challenge keeps its plain note even when it is set, so the
        // linked note needs both this flag and another kind of event.
        bool link;
        bool calendar;
        bool noShow;
        std::optional<const char*> noteKey;  // none: the note is hidden
        bool linked;
    } cases[] = {
        {"classroom registered", "Classroom", "registered", false, false, false, std::nullopt, false},
        {"classroom no show", "Classroom", "no show", false, false, true, std::nullopt, false},
        {"virtual attended", "Virtual", "attended", true, false, false, std::nullopt, false},
        {"in store attending", "In Store", "attending", false, false, false, std::nullopt, false},
        {"challenge registered", "Challenge", "registered", false, true, false, std::nullopt, false},
        {"challenge no show", "Challenge", "no show", false, true, true, std::nullopt, false},
        {"challenge invited", "Challenge", "invited", true, false, false, SessionDetailHeaderView::ChallengeRegistrationKey, false},
        {"challenge declined, link asked", "Challenge", "declined", true, true, false, SessionDetailHeaderView::ChallengeRegistrationKey, false},
        {"no status reads as invited", "Challenge", std::nullopt, false, false, false, SessionDetailHeaderView::ChallengeRegistrationKey, false},
        {"virtual waitlisted with the link", "Virtual", "waitlisted", true, false, false, SessionDetailHeaderView::LinkedRegistrationKey, true},
        {"virtual waitlisted without it", "Virtual", "waitlisted", false, false, false, SessionDetailHeaderView::RegistrationKey, false},
        {"classroom invited", "Classroom", "invited", false, false, false, SessionDetailHeaderView::RegistrationKey, false},
    };
    std::vector<Dictionary> events;
    // Both loops raise the id before using it, so the first row is event 6301 with session 63010
    // and course 63011. The second loop finds its events because it restarts from 6300 and walks
    // the rows in the same order.
    std::int64_t id = 6300;
    for (const auto& c : cases) {
        ++id;
        // A row without a status still needs a value for this call, so "registered" fills the
        // place and the next line takes the key out again.
        auto event = eventWith(id, c.type, c.status ? *c.status : "registered", Array{Value(sessionWith(id * 10, courseWith(id * 10 + 1, {}, {})))});
        if (!c.status) event.erase("status");
        events.push_back(std::move(event));
    }
    storeEvents(events);
    // A translation with a second placeholder: the note fills only the one it has an argument for.
    auto details = apitest::learner(eventtest::Learner, "auth-" + std::to_string(eventtest::Learner));
    // The same locale the translation is saved under a few lines down; the two have to stay in
    // step.
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
        Dictionary{{"ZOVA", Value(Dictionary{{SessionDetailHeaderView::LinkedRegistrationKey, "Join %@ to start; %@ stays."}})}}, "en_US", &error))
        << error.localizedDescription();
    // Texts looked up earlier are dropped here, so the next line has to find the text just saved.
    // Asserting it there stops the test early instead of letting an old translation show up as a
    // wrong note.
    zova::NUVLocalization::sharedLocalizer().clear();
    ASSERT_EQ(text(SessionDetailHeaderView::LinkedRegistrationKey), "Join %@ to start; %@ stays.");
    id = 6300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto session = storedSession(id, id * 10);
        ASSERT_TRUE(session);
        auto header = headerFor(*session, c.link);
        ASSERT_TRUE(header);
        EXPECT_EQ(!hidden(header->addToCalendarButton()), c.calendar);
        EXPECT_EQ(!hidden(header->noShowStatusButton()), c.noShow);
        // The title is checked on every row, including those where the mark is hidden.
        EXPECT_EQ(header->noShowStatusButton()->currentTitle(), text(SessionDetailHeaderView::NoShowKey));
        auto note = header->sessionUnavailableLabel();
        ASSERT_TRUE(note);
        EXPECT_EQ(!note->isHidden(), c.noteKey.has_value());
        int taps = 0;
        // The block arrives after the header was configured, so a tap has to use whatever block is
        // set at that moment. The counter belongs to one row and starts from zero each time.
        header->showEventBlock = [&taps] { ++taps; };
        if (!c.noteKey) continue;
        if (!c.linked) {
            EXPECT_EQ(note->text(), text(*c.noteKey));
            EXPECT_TRUE(note->gestureRecognizers().empty()) << "a plain note takes no taps";
            continue;
        }
        // The event's title, tinted, where the translation puts its placeholder.
        const std::string title = "Event " + std::to_string(id);
        ASSERT_TRUE(note->attributedText());
        const auto shown = note->attributedText()->string();
        // The linked row is the tenth, event 6310, so the note reads "Join Event 6310 to start; %@
        // stays." The second placeholder has no argument and must come through as written.
        EXPECT_EQ(shown, "Join " + title + " to start; %@ stays.");
        // The translation decides where the title lands, so its place is searched for; here it is
        // offset 5, right after "Join ".
        const auto titleAt = shown.find(title);
        ASSERT_NE(titleAt, std::string::npos);
        EXPECT_EQ(note->attributedText()->attributesAt(titleAt).foregroundColor, zova::NUVColorAdditions::globalTintColor());
        // The first letter lies outside the title and must keep another colour, or a note tinted
        // from end to end would pass.
        EXPECT_NE(note->attributedText()->attributesAt(0).foregroundColor, zova::NUVColorAdditions::globalTintColor());
        EXPECT_TRUE(note->isUserInteractionEnabled());
        window->setRootViewController(nullptr);
        auto host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        // The header came straight from its layout and no screen sizes it, so it gets a frame by
        // hand; the layout pass then gives the note a place the tap can hit.
        header->setFrame({0, 0, 375, 400});
        host->view()->addSubview(header);
        header->layoutIfNeeded();
        driver->runUntilIdle();
        ASSERT_TRUE(driver->tap(note)) << driver->lastFailure();
        driver->runUntilIdle();
        EXPECT_EQ(taps, 1);
        window->setRootViewController(navigation);
    }
}

// The calendar button runs the screen's block, once per tap; without one a tap does nothing.
TEST_F(SessionDetailHeaderViewTest, TheCalendarButtonRunsItsBlock) {
    // A registered challenge is one of the combinations that show the calendar button; with a kind
    // that hides it there would be nothing to tap.
    storeEvents({eventWith(6401, "Challenge", "registered", Array{Value(sessionWith(64010, courseWith(64011, {}, {})))})});
    auto header = headerFor(*storedSession(6401, 64010), false);
    ASSERT_TRUE(header);
    // The handler is called directly here, before any host exists, to show that an unset block is
    // simply passed over.
    header->addToCalendarTapped();  // no block yet
    int runs = 0;
    header->addToCalendarBlock = [&runs] { ++runs; };
    auto host = std::make_shared<platform::ViewController>();
    window->setRootViewController(host);
    header->setFrame({0, 0, 375, 400});
    host->view()->addSubview(header);
    header->layoutIfNeeded();
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(header->addToCalendarButton())) << driver->lastFailure();
    driver->runUntilIdle();
    EXPECT_EQ(runs, 1);
}

// One event carries both extremes: session 64110 has a place, a description and both times, while
// 64120 has no course and no end time.
TEST_F(SessionDetailHeaderViewTest, MissingPartsHideTheirLines) {
    auto described = sessionWith(64110, courseWith(64111, {}, {}), Now + 3 * Day);
    described.set("location", "Training Room 2");
    described.set("description", "<p>Bring <a href=\"https://help.zova.example/kit\">the kit</a>.</p><ul><li>Badge</li><li>Apron</li></ul>");
    auto bare = sessionWith(64120, std::nullopt, Now + 3 * Day);
    bare.erase("endDateTime");
    storeEvents({eventWith(6411, "Classroom", "attended", Array{Value(described), Value(bare)})});

    auto full = headerFor(*storedSession(6411, 64110), false);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->sessionTitleLabel()->text(), "Session 64110");
    EXPECT_FALSE(full->addressLabel()->isHidden());
    EXPECT_EQ(full->addressLabel()->text(), "Training Room 2");
    EXPECT_FALSE(full->sessionDescriptionStackView()->isHidden());
    ASSERT_TRUE(full->sessionDescriptionLabel()->attributedText());
    const auto description = full->sessionDescriptionLabel()->attributedText()->string();
    EXPECT_NE(description.find("the kit"), std::string::npos) << description;
    EXPECT_NE(description.find("Apron"), std::string::npos) << description;
    EXPECT_EQ(description.find("<"), std::string::npos) << "markup is not shown as text";
    // The spoken label is the caption, a comma and the description with its markup already
    // removed, not the stored HTML.
    EXPECT_EQ(full->sessionDescriptionStackView()->accessibilityLabel(), text(SessionDetailHeaderView::DescriptionCaptionKey) + ", " + description);
    // The caption and the description are read out as one element.
    {
        auto host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        full->setFrame({0, 0, 375, 500});
        host->view()->addSubview(full);
        full->layoutIfNeeded();
        auto elements = platform::Accessibility::elements(*full);
        // Elements are compared by identity, so the stack itself must be in the list, not a view
        // with the same text.
        auto has = [&](const std::shared_ptr<platform::View>& view) { return std::find(elements.begin(), elements.end(), view) != elements.end(); };
        EXPECT_TRUE(has(full->sessionDescriptionStackView()));
        EXPECT_FALSE(has(full->descriptionCaptionLabel()));
        EXPECT_FALSE(has(full->sessionDescriptionLabel()));
        EXPECT_TRUE(full->sessionDescriptionStackView()->accessibilityTraits() & platform::AccessibilityTrait::StaticText);
        window->setRootViewController(navigation);
    }
    // The session's own times, in the device's zone (New York): one day, times only.
    const auto range = full->sessionDateTimeLabel()->text().value_or("");
    // Comparing with timeRangeText alone would also pass if that function were wrong, so the clock
    // times are then looked for in the text themselves.
    EXPECT_EQ(range, SessionDetailHeaderView::timeRangeText(Now + 3 * Day, Now + 3 * Day + Hour));
    EXPECT_NE(range.find("12:00"), std::string::npos) << range;
    EXPECT_NE(range.find("1:00"), std::string::npos) << range;
    EXPECT_EQ(range.find("2026"), std::string::npos) << "no date for a one-day session: " << range;

    auto empty = headerFor(*storedSession(6411, 64120), false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->addressLabel()->isHidden());
    EXPECT_TRUE(empty->sessionDescriptionStackView()->isHidden());
    // The start time is still stored, yet without an end the whole range is left empty rather than
    // showing half of it.
    EXPECT_EQ(empty->sessionDateTimeLabel()->text(), "");
    EXPECT_FALSE(empty->completedStatusButton()->isHidden()) << "no course: the attended event completes the session";
}

TEST_F(SessionDetailHeaderViewTest, TheStandInRecordShowsItsNoteAndNoCalendar) {
    for (const bool challenge : {true, false}) {
        SCOPED_TRACE(challenge ? "challenge course" : "other course");
        // Loaded directly because headerFor takes a stored session, and this record has none
        // behind it.
        auto header = SessionDetailHeaderView::loadFromLayout(nullptr);
        ASSERT_TRUE(header);
        zova::UnavailableSession course;
        course.title = std::string("Window Displays");
        course.titleDesc = std::string("Dress the window.");
        // The flag alone picks the note. Without it the text is the not-invited one, which differs
        // from the registration note a stored session of another kind gets.
        course.isChallengeCourse = challenge;
        header->configureUnavailable(course);
        EXPECT_EQ(header->sessionTitleLabel()->text(), "Window Displays");
        EXPECT_EQ(header->sessionDescriptionLabel()->text(), "Dress the window.");
        EXPECT_TRUE(header->addToCalendarButton()->isHidden());
        EXPECT_FALSE(header->sessionUnavailableLabel()->isHidden());
        EXPECT_EQ(header->sessionUnavailableLabel()->text(),
                  text(challenge ? SessionDetailHeaderView::ChallengeRegistrationKey : SessionDetailHeaderView::NotInvitedKey));
    }
}

}  // namespace
}  // namespace sessiondetailtest
