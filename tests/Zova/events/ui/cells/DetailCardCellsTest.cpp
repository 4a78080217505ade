// The description card and the cancel-registration row of the event detail: the card's texts,
// location and add-to-calendar state by kind and status, its two taps running the screen's
// actions; the cancel row's red, large, medium-cornered look that keeps its Headline font across
// text sizes, and its tap.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace detailcardcellstest {

using platform::Dictionary;
using platform::Value;
using eventtest::Hour;
using eventtest::Now;
using platform::ButtonConfiguration;
using zova::CancelRegistrationButtonCell;
using zova::EventDetailDescriptionCell;

class DetailCardCellsTest : public eventcellstest::EventCellsTest {
protected:
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
};

// The add-to-calendar button by kind and status: hidden, shown greyed and untappable, or live.
// A challenge the learner registered for, attends or declined keeps the state the cell had.
TEST_F(DetailCardCellsTest, TheCalendarButtonFollowsKindAndStatus) {
    // Unchanged is not a look of its own. It is replaced below by the state the cell was in before
    // the event under test was configured.
    enum State { Hidden, Disabled, Enabled, Unchanged };
    const struct {
        const char* type;
        const char* status;
        State state;
    } cases[] = {
        {"Classroom", "Cancelled", Hidden},  {"Classroom", "No Show", Hidden},     {"Classroom", "Declined", Hidden},
        {"Classroom", "Waitlisted", Disabled}, {"Classroom", "Invited", Disabled}, {"In Store", "Incomplete", Disabled},
        {"Classroom", "Registered", Enabled}, {"In Store", "Attended", Enabled},   {"Classroom", "Attending", Enabled},
        {"Virtual", "Declined", Hidden},      {"Virtual", "Invited", Disabled},    {"Virtual", "Registered", Enabled},
        {"Challenge", "Invited", Disabled},   {"Challenge", "No Show", Hidden},    {"Challenge", "Registered", Unchanged},
        {"Challenge", "Declined", Unchanged},  {"Challenge", "Attending", Unchanged}, {"Challenge", "Cancelled", Hidden},
    };
    // What the cell showed before: greyed (an invited classroom event) or live (a registered one).
    auto greyed = stored(eventtest::eventJSON(8000, "Invited"));
    // These two take 7999 and 8000, and the loop starts at 8001, so no case overwrites the events
    // that set the earlier state.
    auto live = stored(eventtest::eventJSON(7999, "Registered"));
    ASSERT_TRUE(greyed && live);
    std::int64_t id = 8000;
    for (const auto& c : cases) {
        auto json = eventtest::eventJSON(++id, c.status, Now + 4 * Hour);
        json.set("type", c.type);
        auto event = stored(json);
        ASSERT_TRUE(event);
        // Running each case from both earlier states is what tells Unchanged apart from a fixed
        // state. A registered challenge must come out greyed after the greyed event and live after
        // the live one, while a registered classroom event must come out live after both.
        for (const auto& [before, beforeState] : {std::pair{greyed, Disabled}, std::pair{live, Enabled}}) {
            SCOPED_TRACE(std::string(c.type) + " " + c.status + (beforeState == Enabled ? " after a live button" : " after a greyed one"));
            auto cell = shown<EventDetailDescriptionCell>({20, 100, 335, 260});
            ASSERT_TRUE(cell);
            // The cell is configured twice with no prepareForReuse() between, so whatever the
            // second event does not set is still there from the first. A reset at this point would
            // take away the state that the Unchanged rows look for.
            cell->configure(before);
            int taps = 0;
            cell->addToCalendarBlock = [&taps] { ++taps; };
            cell->configure(event);
            driver->runUntilIdle();
            auto button = cell->addToCalendarButton();
            const State state = c.state == Unchanged ? beforeState : c.state;
            EXPECT_EQ(button->isHidden(), state == Hidden);
            // A hidden button has no colour or tap worth checking, so these rows end with the
            // check above.
            if (state != Hidden) {
                const bool enabled = state == Enabled;
                EXPECT_EQ(button->isUserInteractionEnabled(), enabled);
                EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal),
                          enabled ? zova::NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel());
                // The tap is expected to be delivered in both states, so its return value does not
                // tell a greyed button from a live one. The counter does: it stays at 0 when
                // greyed and reaches 1 when live.
                EXPECT_TRUE(driver->tap(button)) << driver->lastFailure();
                EXPECT_EQ(taps, enabled ? 1 : 0);
            }
            // The next pass puts a new cell at the same frame, so this one has to leave the window
            // first or two cards would lie on top of each other.
            cell->removeFromSuperview();
        }
    }
}

// The card's texts: the kind upper-cased, the title, the range, the one-line location (hidden
// for a virtual event and without a venue) whose tap runs the map action, and the pill.
TEST_F(DetailCardCellsTest, TheCardShowsTheEventAndItsLocationTapRunsTheMapAction) {
    const struct {
        const char* name;
        const char* type;
        bool venue;
        const char* status;
        bool locationShown;
        std::string pill;
    } cases[] = {
        {"classroom with venue", "Classroom", true, "Registered", true, "REGISTERED"},
        {"classroom without venue", "Classroom", false, "Registered", false, "REGISTERED"},
        {"virtual with venue", "Virtual", true, "Registered", false, "REGISTERED"},
        {"attending: the pending label", "Classroom", true, "Attending", true,
         platform::Text::uppercased(text(EventDetailDescriptionCell::PendingStatusKey))},
    };
    std::int64_t id = 8100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = eventtest::eventJSON(++id, c.status, Now + 4 * Hour);
        json.set("type", c.type);
        // The same key is stored in every row, so the pill's text follows it except where the
        // status overrides it: the attending row still holds "Registered" but must show the
        // pending label.
        json.set("localizationKey", "Registered");
        json.set("description", "<p>Bring your <b>badge</b>.</p>");
        // The address has a line break and an ampersand. The card has to turn the break into a
        // comma and keep the ampersand, giving "Hall 91, Smith & Sons, 12 Main St" on one line.
        if (c.venue) json.set("venue", Dictionary{{"id", 91}, {"name", "Hall 91"}, {"formattedAddress", "Smith & Sons\n12 Main St"}});
        auto event = stored(json);
        ASSERT_TRUE(event);
        auto cell = shown<EventDetailDescriptionCell>({20, 100, 335, 300});
        ASSERT_TRUE(cell);
        int maps = 0;
        cell->showaddressMapBlock = [&maps] { ++maps; };
        cell->configure(event);
        driver->runUntilIdle();
        EXPECT_EQ(cell->eventTitleLabel()->text(), "Event " + std::to_string(id));
        EXPECT_EQ(cell->eventTypeLabel()->text(),
                  platform::Text::uppercased(zova::EventCollectionViewCell::localizedEventType(zova::eventtype::fromTypeString(c.type))));
        EXPECT_EQ(cell->eventDateLabel()->text(), event->fromToDateText());
        EXPECT_EQ(cell->eventStatusButton()->currentTitle(), c.pill);
        auto location = cell->eventLocationLabel();
        EXPECT_EQ(!location->isHidden(), c.locationShown);
        if (c.locationShown) {
            EXPECT_EQ(location->text(), "Hall 91, Smith & Sons, 12 Main St");
            EXPECT_TRUE(driver->tap(location)) << driver->lastFailure();
            EXPECT_EQ(maps, 1);
        }
        ASSERT_TRUE(cell->eventDescriptionLabel()->attributedText());
        // Position 0 means that the text starts with the sentence, with the paragraph and bold
        // tags gone. What follows the sentence is left open.
        EXPECT_EQ(cell->eventDescriptionLabel()->attributedText()->string().find("Bring your badge."), 0u);
        const std::string spoken = cell->accessibilityLabel().value_or("");
        // The spoken text must open with the title and a separator; the pill may come anywhere
        // after it.
        EXPECT_EQ(spoken.find("Event " + std::to_string(id) + ", "), 0u) << spoken;
        EXPECT_NE(spoken.find(c.pill), std::string::npos) << spoken;
        cell->removeFromSuperview();
    }
}

// The event detail sizes the card by a sizing cell fitted at the list's width: it must come out as
// tall as its texts (a card measured flat collapses under the rows after it), taller when narrower.
TEST_F(DetailCardCellsTest, ASizingCardMeasuresItsTextsAndGrowsWhenNarrower) {
    auto json = eventtest::eventJSON(8200, "Registered", Now + 4 * Hour);
    json.set("type", "Classroom");
    json.set("description", "<p>Hands-on with the new range: bring your badge, a notebook and the questions your customers ask most often.</p>");
    json.set("venue", Dictionary{{"id", 92}, {"name", "Hall 92"}, {"formattedAddress", "12 Main St"}});
    auto event = stored(json);
    ASSERT_TRUE(event);
    // Measures the way a list does with a cell that is not in a window: fill it, give it the width
    // and a starting height of 44, lay it out, then ask for the fitting height. The layout pass
    // comes before the question so that the texts wrap at the given width. A cell that fails to
    // load gives 0, which fails the comparisons below.
    auto fitted = [&](double width) {
        auto cell = EventDetailDescriptionCell::loadFromLayout(nullptr);
        EXPECT_TRUE(cell);
        if (!cell) return 0.0;
        cell->configure(event);
        cell->setFrame({0, 0, width, 44});
        cell->layoutIfNeeded();
        return cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    };
    const double wide = fitted(335);
    const double narrow = fitted(200);
    // A second card, tall enough at 600 not to squeeze its labels, supplies the heights of the
    // texts as they are laid out in the window.
    auto probe = shown<EventDetailDescriptionCell>({0, 0, 335, 600});
    ASSERT_TRUE(probe);
    probe->configure(event);
    driver->runUntilIdle();
    // Three of the card's labels make a lower bound. The kind, the pill, the location and the
    // spacing come on top, so the fitted height has to be strictly greater than this sum.
    const double texts = probe->eventTitleLabel()->intrinsicContentSize().height + probe->eventDateLabel()->intrinsicContentSize().height +
                         probe->eventDescriptionLabel()->intrinsicContentSize().height;
    EXPECT_GT(wide, texts) << "wide " << wide;
    EXPECT_GT(narrow, wide);
    probe->removeFromSuperview();
}

TEST_F(DetailCardCellsTest, TheCancelRowIsRedLargeAndKeepsItsFontAcrossTextSizes) {
    auto cell = shown<CancelRegistrationButtonCell>({20, 100, 335, 50});
    ASSERT_TRUE(cell);
    int cancels = 0;
    cell->cancelRegistrationHandler = [&cancels] { ++cancels; };
    cell->configure();
    // One cell goes through the three sizes and is not configured again, so the look must survive
    // a change of text size without help from the screen. Going up to an accessibility size and
    // then down to the smallest covers both directions.
    for (const auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityLarge,
                                platform::ContentSizeCategory::ExtraSmall}) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(category)));
        driver->setContentSizeCategory(category);
        auto button = cell->cancelRegistrationButton();
        ASSERT_TRUE(button->configuration());
        const ButtonConfiguration& look = *button->configuration();
        EXPECT_EQ(look.style, ButtonConfiguration::Style::Filled);
        EXPECT_EQ(look.buttonSize, ButtonConfiguration::ButtonSize::Large);
        EXPECT_EQ(look.cornerStyle, ButtonConfiguration::CornerStyle::Medium);
        EXPECT_EQ(look.baseForegroundColor, platform::SystemColor::systemRed());
        // The colour is required to exist before it is compared, since two missing colours would
        // compare as equal. Its light and dark values must also differ, so a single fixed colour
        // under this name would fail.
        const auto alert = platform::Color::named(CancelRegistrationButtonCell::BackgroundColorName);
        ASSERT_TRUE(alert) << "the app's colours hold the alert background";
        EXPECT_EQ(look.baseBackgroundColor, alert);
        EXPECT_NE(alert->resolved(platform::UserInterfaceStyle::Light), alert->resolved(platform::UserInterfaceStyle::Dark));
        EXPECT_EQ(look.title, text(CancelRegistrationButtonCell::TitleKey));
        EXPECT_EQ(look.effectiveContentInsets(), (platform::EdgeInsets{12, 0, 12, 0}));
        // The expected font is worked out for the category under test, not taken from the button,
        // so a title that kept the size of an earlier pass would not match.
        const auto expected = zova::FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Regular, true, category);
        const auto attributes = look.titleAttributes(button->tintColor());
        ASSERT_TRUE(attributes.font);
        EXPECT_DOUBLE_EQ(attributes.font->pointSize(), expected.pointSize());
        EXPECT_EQ(attributes.foregroundColor, platform::SystemColor::systemRed());
        // The count runs on through the passes, so each tap is measured against the value just
        // before it.
        const int before = cancels;
        EXPECT_TRUE(driver->tap(button)) << driver->lastFailure();
        EXPECT_EQ(cancels, before + 1);
    }
    // With no handler the tap must still be delivered and do nothing. The count stays at 3, one
    // for each text size.
    cell->cancelRegistrationHandler = nullptr;
    EXPECT_TRUE(driver->tap(cell->cancelRegistrationButton()));
    EXPECT_EQ(cancels, 3);
}

}  // namespace detailcardcellstest
