// The event row of For You: the red dot, the badge's text and colour, the date or credit line, the
// place (never kept from an earlier event), the stacking at accessibility text sizes with the
// chevron at the text size, and the spoken text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "tests/Zova/events/ui/cells/CourseCellsTestSupport.hpp"

namespace eventrowcelltest {
namespace {

using namespace coursecellstest;
using platform::Color;
using zova::EventCollectionViewCell;
using zova::EventStatus;

// Checks the event row's dot, badge, date line, place, stacking and spoken text against events
// that have gone through the import. A test builds event dictionaries, hands them to importEvents,
// reads each one back with stored, and passes it to row, which shows a cell and settles its
// layout. Expected strings mostly come from the same event or from localization keys, so the tests
// pin how the row combines them rather than their wording. Times are offsets from the fixed Now,
// which places an event before, during or after its run.
class EventRowCellTest : public CourseCellsTest {
protected:
    // Returns null when no cell could be shown, so callers assert on the result first. Pending
    // work runs after configure and before the layout pass, so frames read afterwards belong to
    // the configured content.
    std::shared_ptr<EventCollectionViewCell> row(const std::shared_ptr<zova::NUVTrainingEvent>& event) {
        auto cell = shown<EventCollectionViewCell>({0, 80, 375, 140});
        if (!cell) return nullptr;
        cell->configure(event);
        driver->runUntilIdle();
        cell->layoutIfNeeded();
        return cell;
    }
    // The id is part of the name, so venue 96 becomes "Hall 96" and spoken text can be traced back
    // to its event.
    static Dictionary venue(std::int64_t id) { return Dictionary{{"id", id}, {"name", "Hall " + std::to_string(id)}, {"city", "Paris"}}; }
};

// Each case goes through the same checks, so a new status or credit rule needs only a new table
// entry with its own event id.
TEST_F(EventRowCellTest, DotBadgeAndDateLineFollowStatusEndAndCourseWork) {
    enum DateLine { Range, Credit, NoCredit, Empty };
    struct Case {
        const char* name;
        Dictionary json;
        bool dot;
        std::optional<std::string> badge;  // none: the event's localized status, upper-cased
        EventStatus colour;
        DateLine date;
    };
    auto make = [](std::int64_t id, const char* status, std::int64_t start) { return alleventstest::event(id, "Event", status, start); };
    // The session id is ten times the event id, 9501 giving 95010, so sessions of different cases
    // never share an id. The last argument says whether the session's work is done.
    auto withWork = [&](std::int64_t id, const char* status, std::int64_t start, bool done) {
        auto json = make(id, status, start);
        json.set("sessions", Array{sessionWithWork(id * 10, start, done)});
        return json;
    };
    // This event and the next differ only in id and eventStatus. Closed in mixed case gives the
    // no-credit line without a dot, while open gives the plain range with the dot, so the status
    // value alone decides and its letter case must not matter.
    auto closed = withWork(9506, "attended", Now - 5 * Hour, false);
    closed.set("eventStatus", "cLoSeD");
    auto open = withWork(9507, "attended", Now - 5 * Hour, false);
    open.set("eventStatus", "open");
    // Started one hour ago and, as its case name says, not yet over. The credit line is still
    // expected here, from the threshold flag and the synced check-in together with finished work.
    auto synced = withWork(9508, "attended", Now - Hour, true);
    synced.set("virtualThresholdEnabled", true);
    synced.set("checkinSource", "MEETING_SYNC");
    // Without a start the event has no range text, so the credit wording must stand alone, with no
    // bullet after it.
    auto undated = withWork(9509, "attended", Now - 5 * Hour, true);
    undated.erase("startDateTime");
    // Open work alone does not light the dot: the invited learner with open pre-work and the
    // attended learner of a closed event both go without it.
    const std::vector<Case> cases = {
        {"registered, pre-work open", withWork(9501, "registered", Now + Day, false), true, std::nullopt, EventStatus::Registered, Range},
        {"registered, work done", withWork(9502, "registered", Now + Day, true), false, std::nullopt, EventStatus::Registered, Range},
        {"invited, pre-work open", withWork(9503, "invited", Now + Day, false), false, std::nullopt, EventStatus::Invited, Range},
        {"attending: pending", withWork(9504, "attending", Now - Hour, true), false,
         platform::Text::uppercased(text(EventCollectionViewCell::PendingStatusKey)), EventStatus::Attending, Range},
        {"attended, ended, all done", withWork(9505, "attended", Now - 5 * Hour, true), false, std::nullopt, EventStatus::Attended, Credit},
        {"attended, closed in any case, work open", closed, false, std::nullopt, EventStatus::Attended, NoCredit},
        {"attended, open, work open", open, true, std::nullopt, EventStatus::Attended, Range},
        {"attended, synced meeting before the end", synced, false, std::nullopt, EventStatus::Attended, Credit},
        {"attended without a range", undated, false, std::nullopt, EventStatus::Attended, Credit},
        {"cancelled", make(9510, "cancelled", Now + Day), false, std::nullopt, EventStatus::Canceled, Range},
        {"no show", make(9511, "no show", Now - 5 * Hour), false, std::nullopt, EventStatus::NoShow, Range},
    };
    Array events;
    for (const auto& c : cases) events.push_back(Value(c.json));
    importEvents(events);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = stored(c.json["id"].integerValue().value_or(0));
        ASSERT_TRUE(event);
        auto cell = row(event);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->redDotView()->isHidden(), c.dot);
        auto pill = cell->eventStatusButton();
        // The "?" fallback turns a missing localized status into a mismatch instead of letting an
        // empty badge pass as correct.
        EXPECT_EQ(pill->currentTitle(), c.badge.value_or(platform::Text::uppercased(event->localizedStatus().value_or("?"))));
        EXPECT_EQ(pill->backgroundColor(), EventCollectionViewCell::eventStatusColor(c.colour));
        EXPECT_EQ(pill->titleColorForState(platform::ControlState::Normal),
                  c.colour == EventStatus::Attended ? platform::SystemColor::label() : Color::white());
        const auto range = event->shortDateRangeText();
        std::string date = range.value_or("");
        // Credit lines read as lead, bullet, range. With no range only the lead remains, and the
        // other cases show the range by itself.
        if (c.date == Credit || c.date == NoCredit) {
            const std::string lead = text(c.date == Credit ? EventCollectionViewCell::CreditReceivedKey : EventCollectionViewCell::NoCreditReceivedKey);
            date = range ? lead + " \u2022 " + *range : lead;
        }
        EXPECT_EQ(cell->eventDateLabel()->text(), date);
        // The spoken text carries the dot's label exactly while the dot shows.
        const std::string spoken = cell->accessibilityLabel().value_or("");
        EXPECT_EQ(spoken.find(text(EventCollectionViewCell::CourseWorkOpenKey)) != std::string::npos, c.dot) << spoken;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: title, type, then the very text the badge shows.
        EXPECT_EQ(spoken.rfind("Event, CLASSROOM, " + pill->currentTitle().value_or("?"), 0), 0u) << spoken;
        cell->removeFromSuperview();
    }
}

// Virtual events and events without a venue show no place; a reused row never keeps the place of
// the event it showed before.
TEST_F(EventRowCellTest, ThePlaceShowsOnlyForAVenueAndNeverOutlivesItsEvent) {
    auto withVenue = alleventstest::event(9601, "Walk", "registered", Now + Day);
    withVenue.set("venue", venue(96));
    // The virtual event has a venue of its own, so its hidden place is due to the type and not to
    // missing data. Event 9603 covers the missing venue.
    auto online = alleventstest::event(9602, "Online", "registered", Now + Day, "Virtual");
    online.set("venue", venue(97));
    auto nowhere = alleventstest::event(9603, "Nowhere", "registered", Now + Day);
    importEvents(Array{Value(withVenue), Value(online), Value(nowhere)});
    auto cell = row(stored(9601));
    ASSERT_TRUE(cell);
    auto location = cell->eventLocationLabel();
    EXPECT_FALSE(location->isHidden());
    EXPECT_FALSE(cell->locationArrowImageView()->isHidden());
    EXPECT_EQ(location->text(), stored(9601)->venue()->locationText(true));
    EXPECT_NE(cell->accessibilityLabel().value_or("").find("Hall 96"), std::string::npos);
    // Going back to 9601 after each event gives both hidden cases a visible place to clear, and
    // proves that hiding is undone. Searching for "Hall" without a number catches both a leftover
    // "Hall 96" and the virtual event's own "Hall 97".
    for (std::int64_t id : {9602, 9603}) {
        SCOPED_TRACE(id);
        cell->prepareForReuse();
        cell->configure(stored(id));
        EXPECT_TRUE(location->isHidden());
        EXPECT_TRUE(cell->locationArrowImageView()->isHidden());
        EXPECT_EQ(cell->accessibilityLabel().value_or("").find("Hall"), std::string::npos) << "no earlier place spoken";
        cell->prepareForReuse();
        cell->configure(stored(9601));
        EXPECT_FALSE(location->isHidden());
        EXPECT_EQ(location->text(), stored(9601)->venue()->locationText(true));
    }
    EXPECT_TRUE(cell->separateLine()->isHidden()) << "the list shows the line";
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Walk"});
}

// At an accessibility size the badge and date stack with the spacer shown, side by side again at
// Large; the chevron is 15 points scaled by the Subheadline metrics.
TEST_F(EventRowCellTest, AccessibilitySizesStackBadgeAndDateAndScaleTheChevron) {
    importEvents(Array{Value(alleventstest::event(9701, "Walk", "registered", Now + Day))});
    auto cell = row(stored(9701));
    ASSERT_TRUE(cell);
    // The sizes alternate between side by side and stacked, so every step crosses the boundary and
    // both directions are covered. The cell is not configured again, so it has to follow the size
    // change by itself.
    for (auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityLarge,
                          platform::ContentSizeCategory::ExtraSmall, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge,
                          platform::ContentSizeCategory::Large}) {
        SCOPED_TRACE(platform::contentSizeCategoryName(category));
        driver->setContentSizeCategory(category);
        cell->layoutIfNeeded();
        const bool stacked = platform::isAccessibilityCategory(category);
        auto stack = cell->statusAndDateStackView();
        EXPECT_EQ(stack->axis(), stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(stack->alignment(), stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
        EXPECT_EQ(cell->accessibilitySpacerView()->isHidden(), !stacked);
        auto badge = cell->eventStatusStackView()->frame();
        auto date = cell->eventDateLabel()->frame();
        // Frames are compared as well as the axis, so the date must really end up below the badge,
        // or to its right, without overlap.
        if (stacked) {
            EXPECT_GE(date.minY(), badge.maxY());
        } else {
            EXPECT_GE(date.minX(), badge.maxX());
        }
        auto chevron = cell->disclosureIndicator()->image();
        ASSERT_TRUE(chevron);
        const double points = platform::FontMetrics(platform::TextStyle::Subheadline).scaledValue(EventCollectionViewCell::ChevronPointSize, category);
        // Symbol, weight and screen scale are held fixed, so the expected image changes only with
        // the scaled point size.
        auto expected = platform::systemImageNamed("chevron.forward", platform::SymbolConfiguration::withPointSize(points, platform::FontWeight::Semibold),
                                                   platform::Device::current().mainScreenScale());
        ASSERT_TRUE(expected);
        EXPECT_EQ(chevron->size(), expected->size());
    }
}

}  // namespace
}  // namespace eventrowcelltest
