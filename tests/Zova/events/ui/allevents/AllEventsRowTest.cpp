/*
 * Checks what a row of the all-events list shows and speaks for one event. A case builds event
 * dictionaries with the helpers below, imports them through the list request, opens the screen and
 * then compares the realised row with the record it was configured from. Expected texts mostly
 * come from the same localizer and record methods the app uses, so they follow the loaded tables.
 * Importing must come before opening, because the screen is given its lists once, when it opens.
 * Rows are found by title among the visible cells, so the right segment has to be selected first.
 */
#include <gtest/gtest.h>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"

namespace {

using namespace alleventstest;
using zova::EventStatus;

using AllEventsRowTest = AllEventsTest;

// Works on its own copy and returns it, so the helpers nest around event() in one expression. Any
// sessions already set are replaced.
Dictionary withSessions(Dictionary object, Array sessions) {
    object.set("sessions", Value(std::move(sessions)));
    return object;
}
// The venue id is derived from the event's, so events in one import get distinct venues: event 1
// gets 901, event 7 gets 907.
Dictionary withVenue(Dictionary object) {
    object.set("venue", Value(Dictionary{{"id", object["id"].integerValue().value_or(0) + 900}, {"name", "Hall & Annex"}, {"city", "Paris"}}));
    return object;
}
// Sets the event's own state, a separate key from "status", which holds the learner's. Event 3
// below is therefore "attended" and CLOSED at once.
Dictionary closed(Dictionary object) {
    object.set("eventStatus", "CLOSED");
    return object;
}

// What a row shows of an event, by the rules of its status, dates and course work.
TEST_F(AllEventsRowTest, ARowShowsTheDisplayStatusDatesDotAndPlace) {
    const std::int64_t ran = Now - 3 * Day;
    // event() ends each event two hours after its start, which decides the section: event 1 began
    // an hour ago and has an hour left, so it is still Active, while event 7 ended almost nine
    // days ago and is Past. Events 1 and 3 both have an unpassed quiz, but only 3 is closed. Event
    // 5 has a venue as well as the Virtual type, so its hidden place comes from the type and not
    // from missing data.
    importEvents({
        Value(withVenue(withSessions(event(1, "Attending now", "attending", Now - Hour), {sessionWithQuiz(11, Now - Hour, false, false)}))),
        Value(withSessions(event(2, "Credited", "attended", ran), {sessionWithQuiz(21, ran, true, true)})),
        Value(closed(withSessions(event(3, "Not credited", "attended", ran), {sessionWithQuiz(31, ran, false, false)}))),
        Value(event(4, "Attended early", "attended", Now + Hour)),
        Value(withVenue(event(5, "Online", "registered", Now + 2 * Day, "Virtual"))),
        Value(withVenue(event(6, "In a hall", "registered", Now + 3 * Day))),
        Value(withVenue(event(7, "Over", "registered", Now - 9 * Day))),
    });
    auto screen = openList();
    ASSERT_TRUE(screen);
    const std::string pending = platform::Text::uppercased(text(zova::AllEventsCell::PendingLabelKey));
    const std::string incomplete = platform::Text::uppercased(text(zova::AllEventsCell::IncompleteLabelKey));
    const struct {
        const char* title;
        EventFilter section;
        std::optional<std::string> pill;
        // The status whose colour the pill takes, which can differ from its words: "Attending now"
        // reads as pending but keeps the Attending colour.
        EventStatus colour;
        bool labelColouredText;
        bool redDot;
        std::string datesStart;  // the dates label begins so ("" : the plain range)
        // An empty string means the label is visible but its text is not compared, as for event 4,
        // which has no venue. "Over" is the one Past event with a venue, so it alone proves that
        // Past hides a place.
        std::optional<std::string> place;  // none: hidden; "venue": the venue's one-line place
    } cases[] = {
        {"Attending now", EventFilter::Active, pending, EventStatus::Attending, false, true, "", "venue"},
        {"Attended early", EventFilter::Active, "ATTENDED", EventStatus::Attended, true, false, "", ""},
        {"Online", EventFilter::Active, "REGISTERED", EventStatus::Registered, false, false, "", std::nullopt},
        {"In a hall", EventFilter::Active, "REGISTERED", EventStatus::Registered, false, false, "", "venue"},
        {"Credited", EventFilter::Past, "ATTENDED", EventStatus::Attended, true, false, text(zova::AllEventsCell::CreditReceivedKey) + " \u2022 ",
         std::nullopt},
        {"Not credited", EventFilter::Past, incomplete, EventStatus::Incomplete, false, false,
         text(zova::AllEventsCell::NoCreditReceivedKey) + " \u2022 ", std::nullopt},
        {"Over", EventFilter::Past, "REGISTERED", EventStatus::Registered, false, false, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Has to precede the lookup: it also runs the loop and lays out the window, and a row of
        // the other section would not be found.
        selectSegment(*screen, c.section);
        auto row = rowTitled(*screen, c.title);
        ASSERT_TRUE(row);
        auto record = row->event();
        ASSERT_TRUE(record);
        auto pill = row->eventStatusButton();
        ASSERT_TRUE(pill->configuration());
        EXPECT_EQ(pill->configuration()->title, c.pill);
        EXPECT_EQ(pill->configuration()->baseBackgroundColor, zova::EventCollectionViewCell::eventStatusColor(c.colour));
        EXPECT_EQ(pill->configuration()->baseForegroundColor,
                  c.labelColouredText ? platform::SystemColor::label() : platform::Color::white());
        EXPECT_EQ(!row->redDot()->isHidden(), c.redDot);
        const std::string range = record->shortDateRangeText().value_or("");
        // With an empty range the comparison below could pass on the prefix alone, or on two empty
        // texts.
        ASSERT_FALSE(range.empty());
        EXPECT_EQ(row->eventDateLabel()->text(), c.datesStart + range);
        EXPECT_EQ(row->eventLocationLabel()->isHidden(), !c.place.has_value());
        // Reached only for the "venue" cases, whose events were built by withVenue, so the
        // record's venue can be dereferenced. The word itself is never compared.
        if (c.place && !c.place->empty()) {
            EXPECT_EQ(row->eventLocationLabel()->text(), record->venue()->locationText(true));
        }
        EXPECT_EQ(row->eventTypeLabel()->text(),
                  platform::Text::uppercased(zova::EventCollectionViewCell::localizedEventType(zova::eventtype::typeOf(record->type()))));
    }
    // Showing them changed no record: the stored status texts are the back end's.
    for (const auto& stored : all<zova::NUVTrainingEvent>()) {
        const std::string key = "VST.EVENT.STATUS." + platform::Text::uppercased(stored->status().value_or(""));
        EXPECT_EQ(stored->localizedStatus(), text(key.c_str())) << stored->title().value_or("");
    }
    EXPECT_FALSE(main()->hasChanges()) << "nothing for a later save to store";
}

// A row reused for another event shows that event's own place, dot and pill, nothing of the last.
TEST_F(AllEventsRowTest, AReusedRowKeepsNothingOfThePreviousEvent) {
    importEvents({Value(withVenue(withSessions(event(1, "Placed", "registered", Now + Day), {sessionWithQuiz(11, Now + Day, false, false)}))),
                  Value(event(2, "Nowhere", "registered", Now + 2 * Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    // A cell loaded apart from the list, so the test itself decides when it is reused and for
    // which event.
    auto cell = zova::AllEventsCell::loadFromLayout();
    ASSERT_TRUE(cell);
    cell->configure((*screen->filteredEvents)[0], EventFilter::Active);
    // Guards the indexes used here: the lists must put "Placed" first for the second configure to
    // be a change to an event without venue or sessions.
    ASSERT_EQ(cell->eventTitle()->text(), "Placed");
    EXPECT_EQ(cell->eventLocationLabel()->text(), (*screen->filteredEvents)[0]->venue()->locationText(true));
    EXPECT_NE(cell->eventLocationLabel()->text().value_or("").find("Hall & Annex"), std::string::npos);
    EXPECT_FALSE(cell->redDot()->isHidden());
    cell->prepareForReuse();
    cell->configure((*screen->filteredEvents)[1], EventFilter::Active);
    // Checks the text and not just the hidden flag, since a hidden label could still hold the old
    // place.
    EXPECT_EQ(cell->eventLocationLabel()->text(), std::nullopt) << "no place of the previous event";
    EXPECT_TRUE(cell->redDot()->isHidden());
    EXPECT_EQ(cell->displayedStatus(), text("VST.EVENT.STATUS.REGISTERED"));
}

// What the screen reader hears: the row's own texts, blanks dropped; the input labels unfiltered.
TEST_F(AllEventsRowTest, TheSpokenLabelIsComposedFromWhatTheRowShows) {
    const std::int64_t ran = Now - 3 * Day;
    importEvents({Value(withVenue(withSessions(event(1, "Attending now", "attending", Now - Hour), {sessionWithQuiz(11, Now - Hour, false, false)}))),
                  Value(closed(withSessions(event(3, "Not credited", "attended", ran), {sessionWithQuiz(31, ran, false, false)})))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    auto row = rowTitled(*screen, "Attending now");
    ASSERT_TRUE(row);
    auto record = row->event();
    const std::string type = platform::Text::uppercased(text("VST.EVENT.TYPE.CLASSROOM.TITLE"));
    // The order is title, type, pill, dates, place, open course work, joined by commas. The last
    // part puts the red dot into words.
    EXPECT_EQ(row->accessibilityLabel(), "Attending now, " + type + ", " + platform::Text::uppercased(text(zova::AllEventsCell::PendingLabelKey)) +
                                             ", " + record->shortDateRangeText().value_or("") + ", " + record->venue()->locationText(true) + ", " +
                                             text(zova::AllEventsCell::CourseWorkOpenKey));
    EXPECT_EQ(row->accessibilityUserInputLabels(), (std::vector<std::string>{"Attending now", type}));
    EXPECT_TRUE(row->eventStatusButton()->accessibilityElementsHidden()) << "the pill is not read twice";
    selectSegment(*screen, EventFilter::Past);
    // Both row and record are fetched again, as the earlier ones belong to the Active event.
    row = rowTitled(*screen, "Not credited");
    ASSERT_TRUE(row);
    record = row->event();
    // The credit text is a part of its own here, followed by a comma, where the visible dates
    // label joins it to the range with a bullet.
    EXPECT_EQ(row->accessibilityLabel(), "Not credited, " + type + ", " + platform::Text::uppercased(text(zova::AllEventsCell::IncompleteLabelKey)) +
                                             ", " + text(zova::AllEventsCell::NoCreditReceivedKey) + ", " +
                                             record->shortDateRangeText().value_or(""))
        << "no place under Past, no dot once closed";
}

// At accessibility text sizes the dates and the pill stack.
TEST_F(AllEventsRowTest, AccessibilitySizesStackTheDates) {
    importEvents({Value(event(1, "Going", "registered", Now + Day))});
    auto screen = openList();
    ASSERT_TRUE(screen);
    // The first size is the largest below the accessibility range and the second lies inside it,
    // so the pair brackets the switch. Ending on Large shows that a stacked row goes back to
    // horizontal.
    for (const auto& [category, axis] : {std::pair{platform::ContentSizeCategory::ExtraExtraExtraLarge, platform::LayoutAxis::Horizontal},
                                         std::pair{platform::ContentSizeCategory::AccessibilityMedium, platform::LayoutAxis::Vertical},
                                         std::pair{platform::ContentSizeCategory::Large, platform::LayoutAxis::Horizontal}}) {
        driver->setContentSizeCategory(category);
        window->layoutIfNeeded();
        // Looked up after each layout pass, so the checks apply to the cell now on screen.
        auto row = rowTitled(*screen, "Going");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->dateStackView()->axis(), axis) << platform::contentSizeCategoryName(category);
        EXPECT_EQ(row->dateStackView()->alignment(),
                  axis == platform::LayoutAxis::Vertical ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
}

}  // namespace
