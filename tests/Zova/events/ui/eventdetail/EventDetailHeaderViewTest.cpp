/*
 * Checks the header of the event detail: which parts are shown or can be tapped, when the online
 * link is live, how the status row is laid out, where the map is pinned and which links leave the
 * app. Events are stored first, header(id) then gives the view for one of them, and configure() is
 * the pass that reads an event and the clock into that view. Tests that change the time or the
 * event run configure() again before they look.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/Text.hpp"
#include "Platform/maps/MapAnnotation.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "tests/Zova/events/ui/eventdetail/EventScreenTestSupport.hpp"

namespace eventscreentest {
namespace {

// Milliseconds, 60 x 1000, the unit in which Now and the event's start and end are counted here.
constexpr std::int64_t Minute = 60000;

// Turns two properties of a view into one word so that a table row can name the state. Hidden wins
// over the touch state, and a missing view counts as hidden. The two words can be replaced, as the
// schedule does with tappable and untappable.
std::string shown(const std::shared_ptr<platform::View>& view, const char* enabled = "enabled", const char* disabled = "disabled") {
    if (!view || view->isHidden()) return "hidden";
    return view->isUserInteractionEnabled() ? enabled : disabled;
}

// The pins' titles in the map's order. A pin without a title appears as "?", so it still counts
// and fails a comparison with real names.
std::vector<std::string> pins(const platform::MapView& map) {
    std::vector<std::string> titles;
    for (const auto& pin : map.annotations()) titles.push_back(pin->title().value_or("?"));
    return titles;
}

class EventDetailHeaderViewTest : public EventScreenTest {
protected:
    // Sets an absolute time instead of moving the clock on, so the small steps made by settle() do
    // not add up between checks.
    static void setNow(std::int64_t milliseconds) { platform::Clock::shared().set(platform::Date::fromMilliseconds(milliseconds)); }
};

// Which parts show and take touches, by kind, status, number of sessions and the event's end.
TEST_F(EventDetailHeaderViewTest, TheKindAndStatusDecideWhatShows) {
    const std::string required = text("VST.EVENT.REGISTRATIONREQUIRED.TITLE");
    const std::string past = text("VST.EVENT.INVITED.PAST.MESSAGE");
    // An absent type or status means that the key is missing from the event's JSON. An empty
    // instruction means that the label is hidden.
    struct Case {
        const char* name;
        std::optional<std::string> type;
        std::optional<std::string> status;
        int sessions;
        bool ended;
        std::string online, calendar, schedule, instruction;
        bool map;
    };
    // Useful pairs: the invited classroom event with one and with two sessions shows that the
    // registration text needs the single session, and the ended rows show the past message taking
    // over. A registered challenge keeps its schedule with one session, where a classroom event
    // hides it. The last row gives the same result as an invited classroom event with one session.
    const Case cases[] = {
        {"virtual registered, not started", "Virtual", "registered", 1, false, "disabled", "enabled", "hidden", "", false},
        {"virtual waitlisted", "Virtual", "waitlisted", 1, false, "disabled", "disabled", "hidden", required, false},
        {"virtual no show", "Virtual", "no show", 2, false, "disabled", "hidden", "tappable", "", false},
        {"virtual declined", "Virtual", "declined", 2, false, "disabled", "hidden", "hidden", "", false},
        {"classroom invited, one session", "Classroom", "invited", 1, false, "hidden", "disabled", "hidden", required, true},
        {"classroom invited, two sessions", "Classroom", "invited", 2, false, "hidden", "disabled", "tappable", "", true},
        {"classroom invited, ended", "Classroom", "invited", 2, true, "hidden", "disabled", "untappable", past, true},
        {"classroom invited, one session, ended", "Classroom", "invited", 1, true, "hidden", "disabled", "hidden", past, true},
        {"classroom registered, one session", "Classroom", "registered", 1, false, "hidden", "enabled", "hidden", "", true},
        {"classroom registered, ended", "Classroom", "registered", 2, true, "hidden", "enabled", "tappable", "", true},
        {"classroom cancelled", "Classroom", "cancelled", 2, false, "hidden", "hidden", "hidden", "", true},
        {"in store waitlisted", "In Store", "waitlisted", 1, false, "hidden", "disabled", "hidden", required, true},
        {"challenge registered, one session", "Challenge", "registered", 1, false, "hidden", "enabled", "tappable", "", true},
        {"challenge registered, no session", "Challenge", "registered", 0, false, "hidden", "enabled", "hidden", "", true},
        {"challenge invited, ended", "Challenge", "invited", 1, true, "hidden", "disabled", "hidden", past, true},
        {"challenge cancelled", "Challenge", "cancelled", 2, false, "hidden", "hidden", "hidden", "", true},
        {"no type, no status", std::nullopt, std::nullopt, 1, false, "hidden", "disabled", "hidden", required, true},
    };
    std::vector<Dictionary> events;
    std::int64_t id = 6000;
    for (const Case& c : cases) {
        // Raised before use in both loops, so the first event is 6001 in each of them.
        ++id;
        // eventWith needs both strings, so a row without them gets placeholders, and the two lines
        // below then erase the keys. The session ids start at ten times the event id; with two
        // sessions at most, neighbouring events do not share any.
        auto event = eventWith(id, c.type.value_or("Classroom"), c.status.value_or("invited"), sessionsOf(id * 10, c.sessions), c.ended);
        if (!c.type) event.erase("type");
        if (!c.status) event.erase("status");
        events.push_back(event);
    }
    storeEvents(events);
    id = 6000;
    for (const Case& c : cases) {
        auto view = header(++id);
        // Stops before the view is dereferenced below, and names the row that has no header.
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(shown(view->onlineStackView()), c.online) << c.name;
        EXPECT_EQ(shown(view->addToCalendarButton()), c.calendar) << c.name;
        EXPECT_EQ(shown(view->scheduleStackView(), "tappable", "untappable"), c.schedule) << c.name;
        auto instruction = view->instructionLabel();
        // A visible label without text gives "?", so it cannot pass for a hidden one, which gives
        // the empty string.
        EXPECT_EQ(instruction->isHidden() ? std::string() : instruction->text().value_or("?"), c.instruction) << c.name;
        EXPECT_EQ(!view->locationMapStackView()->isHidden(), c.map) << c.name;
        if (c.type == std::optional<std::string>("Virtual")) {
            const auto& sections = view->rootStackView()->arrangedSubviews();
            // Index 1 is read next, so the list must have at least two entries.
            ASSERT_GT(sections.size(), 1u);
            EXPECT_EQ(sections[1], view->onlineStackView()) << c.name << ": the online link second";
        }
        // Takes this row's header out of the view tree before the next one is made, so the headers
        // do not pile up.
        view->removeFromSuperview();
    }
}

// A registered learner's online link: live from 15 minutes before the start until the end.
TEST_F(EventDetailHeaderViewTest, TheOnlineLinkFollowsTheClock) {
    auto event = eventWith(6100, "Virtual", "registered", sessionsOf(61000, 1));
    // The start is 30 minutes after Now, so the link goes live 30 - 15 = 15 minutes after Now and
    // ends at minute 90.
    event.set("startDateTime", Now + 30 * Minute);
    event.set("endDateTime", Now + 90 * Minute);
    storeEvents({event});
    auto view = header(6100);
    ASSERT_TRUE(view);
    struct Step {
        std::int64_t at;
        const char* expected;
    };
    // The steps lie one minute to either side of both limits: 14 is 16 minutes before the start
    // and still disabled, 16 is 14 minutes before it and enabled, 89 is within the event and 91 is
    // past its end.
    for (const Step& step : {Step{Now, "disabled"}, Step{Now + 14 * Minute, "disabled"}, Step{Now + 16 * Minute, "enabled"},
                             Step{Now + 89 * Minute, "enabled"}, Step{Now + 91 * Minute, "disabled"}}) {
        setNow(step.at);
        // The same event is configured again, so the one thing that differs between the steps is
        // the clock.
        view->configure(view->event);
        EXPECT_EQ(shown(view->onlineStackView()), step.expected) << (step.at - Now) / Minute << " minutes on";
        const auto colour = view->onlineLabel()->textColor();
        // The colour has to agree with the touch state, so a link that cannot be used also looks
        // inactive.
        EXPECT_EQ(colour, std::string(step.expected) == "enabled" ? platform::SystemColor::label() : platform::SystemColor::secondaryLabel());
    }
}

TEST_F(EventDetailHeaderViewTest, TheBadgeTheCompletedMarkAndTheStatusRowAxis) {
    // The quiz and the resource are both finished, which makes the course work complete. The
    // completed mark is expected for this event and not for the registered one.
    auto complete = courseWith(6210, Array{Value(assessment("QUIZ", 1, true))}, Array{Value(resource(71, 1, true))});
    auto attended = eventWith(6200, "Classroom", "attended", Array{Value(sessionWith(62000, complete))}, true);
    // Both events get the same key on purpose: the badge colours compared below differ, and that
    // difference then cannot come from the key.
    attended.set("localizationKey", "VST.EVENT.STATUS.REGISTERED");
    auto registered = eventWith(6201, "Classroom", "registered", sessionsOf(62010, 2));
    registered.set("localizationKey", "VST.EVENT.STATUS.REGISTERED");
    storeEvents({attended, registered});

    auto done = header(6200);
    EXPECT_FALSE(done->completedLabel()->isHidden()) << "attended, the course work complete";
    EXPECT_EQ(done->eventStatusButton()->titleColorForState(platform::ControlState::Normal), std::optional(platform::SystemColor::label()));
    auto open = header(6201);
    EXPECT_TRUE(open->completedLabel()->isHidden());
    EXPECT_EQ(open->eventStatusButton()->titleColorForState(platform::ControlState::Normal), std::optional(platform::Color::white()));
    // The badge shows the localized text in capitals, so the expectation goes through the same
    // uppercasing and does not spell out a word.
    EXPECT_EQ(open->eventStatusButton()->titleForState(platform::ControlState::Normal),
              std::optional(platform::Text::uppercased(text("VST.EVENT.STATUS.REGISTERED"))));
    EXPECT_EQ(open->eventType()->text(), std::optional(platform::Text::uppercased(text("VST.EVENT.TYPE.CLASSROOM.TITLE"))));
    EXPECT_EQ(open->eventStackView()->axis(), platform::LayoutAxis::Horizontal);

    // An accessibility text size stacks the status row; back to the default, side by side again.
    auto profile = platform::DeviceProfile::phone();
    // Starts from the phone's profile and changes the text size alone, so the width stays the same
    // and cannot be the reason for the new axis.
    profile.contentSizeCategory = platform::ContentSizeCategory::AccessibilityLarge;
    driver->applyProfile(profile);
    settle();
    EXPECT_EQ(open->eventStackView()->axis(), platform::LayoutAxis::Vertical);
    driver->applyProfile(platform::DeviceProfile::phone());
    settle();
    EXPECT_EQ(open->eventStackView()->axis(), platform::LayoutAxis::Horizontal);
}

// One pin per pass, at the geocoded venue; a late answer for an earlier address is dropped.
TEST_F(EventDetailHeaderViewTest, TheMapPinsTheShownVenueOnly) {
    // Two events with different venues and one where no venue is set, so the map can be followed
    // from one pin to another and then to none.
    auto first = eventWith(6300, "Classroom", "registered", sessionsOf(63000, 2));
    first.set("venue", venueNamed(1, "Hall A", "1 Main St"));
    auto second = eventWith(6301, "Classroom", "registered", sessionsOf(63010, 2));
    second.set("venue", venueNamed(2, "Hall B", "2 Quai Voltaire"));
    auto bare = eventWith(6302, "Classroom", "registered", sessionsOf(63020, 2));
    storeEvents({first, second, bare});

    auto view = header(6300);
    // Several passes over the same event may each ask for the address. The check below still
    // expects a single pin, so passes must not add up.
    for (int pass = 0; pass < 3; ++pass) view->configure(storedEvent(6300));
    ASSERT_TRUE(settleUntil([&] { return !view->locationMap()->annotations().empty(); }));
    // After the first pin has arrived, this gives answers to the other passes time to come in, so
    // that a second pin would be seen.
    settle();
    EXPECT_EQ(pins(*view->locationMap()), std::vector<std::string>{"Hall A"});
    EXPECT_NEAR(view->locationMap()->region().center.latitude, 48.8566, 1e-9);
    // The region spans about 500 metres from north to south. The tolerance allows for the
    // conversion between metres and degrees.
    EXPECT_NEAR(view->locationMap()->region().latitudinalMetres(), 500, 0.5);
    EXPECT_EQ(view->addressLabelButton()->titleForState(platform::ControlState::Normal), std::optional<std::string>("Hall A, 1 Main St"));
    // Kept before the view moves on, because it is the key that the late answer below is sent
    // with.
    const std::string firstAddress = view->geocodedAddress();

    view->configure(storedEvent(6301));
    // Checked straight after the pass, before the run loop has turned, so the old pin must go at
    // once and not when the new answer arrives.
    EXPECT_TRUE(view->locationMap()->annotations().empty()) << "a pass removes the earlier pins";
    ASSERT_TRUE(settleUntil([&] { return !view->locationMap()->annotations().empty(); }));
    platform::Placemark late;
    late.location = platform::Location{48.8566, 2.3522, 10, {}};
    late.name = "Hall A";
    // Plays the late answer by hand: the view now shows Hall B, and the address passed in is still
    // the one of Hall A. showPlacemark has to compare the two, or a slow lookup would pin the
    // wrong venue.
    view->showPlacemark(firstAddress, {late});
    EXPECT_EQ(pins(*view->locationMap()), std::vector<std::string>{"Hall B"}) << "the answer for the earlier address is dropped";

    // No venue: no place line, and the map keeps no pin of another event.
    view->configure(storedEvent(6302));
    // Leaves time for an outstanding lookup to answer, so the empty map below means that no pin
    // turned up later either.
    settle();
    EXPECT_TRUE(view->addressLabelButton()->isHidden());
    EXPECT_TRUE(view->locationMap()->annotations().empty());
}

// Links of the description leave the app; another label's link does not; phone numbers as tel:.
TEST_F(EventDetailHeaderViewTest, DescriptionLinksOpenOutsideTheApp) {
    auto described = eventWith(6400, "Classroom", "registered", sessionsOf(64000, 2));
    described.set("description", "Read https://learn.zova.example/range before the day.");
    auto plain = eventWith(6401, "Classroom", "registered", sessionsOf(64010, 2));
    storeEvents({described, plain});
    auto view = header(6400);
    ASSERT_FALSE(view->eventDescriptionStackView()->isHidden());
    EXPECT_EQ(view->eventDescriptionStackView()->accessibilityLabel(), text("VST.EVENT.DESCRIPTION.TITLE"));
    EXPECT_EQ(view->eventDescriptionStackView()->accessibilityValue(),
              std::optional<std::string>("Read https://learn.zova.example/range before the day."));
    // The link needs a place on the screen before the driver can tap it, so the layout is done
    // first.
    view->layoutIfNeeded();
    ASSERT_TRUE(driver->tapLink("https://learn.zova.example/range")) << driver->lastFailure();
    // The address is written by another process, so the test waits for one line instead of reading
    // at once.
    auto lines = openedAddresses(1);
    ASSERT_EQ(lines, std::vector<std::string>{"https://learn.zova.example/range"});

    // A label that does not belong to the header. The delegate method is called with it directly,
    // to show that the sender is checked and not just the link.
    auto other = std::make_shared<platform::Label>();
    view->labelDidSelectLink(*other, platform::TextLink{"https://elsewhere.zova.example", {}});
    view->labelDidSelectPhoneNumber(*view->eventDescriptionLabel(), "0123456789");
    // Waits for the second line and then compares the whole list. The link of the foreign label
    // comes before the phone number in the calls, and it must not appear between the two expected
    // entries.
    lines = openedAddresses(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"https://learn.zova.example/range", "tel:0123456789"}));

    // Without a description the section goes.
    auto bare = header(6401);
    // Event 6401 was given no description, and the whole stack is hidden, not just its label, so
    // no empty heading is left.
    EXPECT_TRUE(bare->eventDescriptionStackView()->isHidden());
}

}  // namespace
}  // namespace eventscreentest
