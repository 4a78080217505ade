// The join row and the instruction note of the event detail: the join window on the clock (whole
// minutes, "less than 16 minutes" before the start, closed at the end), the statuses that hide
// the line, the credit note and separator by the flag, the instruction texts, the stacked layout
// at accessibility sizes and the icon's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace joineventcelltest {

using platform::Dictionary;
using platform::Value;
using eventcellstest::Minute;
using eventtest::Hour;
using eventtest::Now;
using platform::ContentSizeCategory;
using zova::JoinEventCell;

class JoinEventCellTest : public eventcellstest::EventCellsTest {
protected:
    static Dictionary virtualEvent(std::int64_t id, const std::string& status, std::int64_t start) {
        auto json = eventtest::eventJSON(id, status, start);
        json.set("type", "Virtual");
        return json;
    }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    static bool visible(const std::shared_ptr<platform::View>& view) { return view && !view->isHidden(); }
};

// The window opens when the start, in whole minutes, is less than 16 minutes ahead, and closes at
// the end minute; outside it the line is greyed and a tap does nothing.
TEST_F(JoinEventCellTest, TheJoinLineIsLiveOnlyInsideTheJoinWindow) {
    const std::int64_t start = Now + 2 * Hour;  // 18:00 UTC, a whole minute
    auto event = stored(virtualEvent(5101, "Registered", start));
    ASSERT_TRUE(event);
    auto cell = shown<JoinEventCell>();
    ASSERT_TRUE(cell);
    int launches = 0;
    const struct {
        const char* name;
        std::int64_t now;
        bool enabled;
    } cases[] = {
        {"16 minutes ahead", start - 16 * Minute, false},
        {"15 minutes 30 seconds ahead: still the 16th minute", start - 15 * Minute - 30000, false},
        {"15 minutes ahead", start - 15 * Minute, true},
        {"at the start", start, true},
        {"one minute before the end", start + 2 * Hour - Minute, true},
        {"at the end", start + 2 * Hour, false},
        {"after the end", start + 3 * Hour, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNow(c.now);
        cell->configure(event);
        cell->launchWebexBlock = [&launches] { ++launches; };
        driver->runUntilIdle();
        auto stack = cell->joinEventStackView();
        ASSERT_TRUE(visible(stack));
        EXPECT_EQ(cell->isJoinEnabled(), c.enabled);
        const platform::Color expected = c.enabled ? zova::NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel();
        EXPECT_EQ(cell->joinEventLabel()->textColor(), expected);
        EXPECT_EQ(cell->joinEventImage()->tintColor(), expected);
        const int before = launches;
        EXPECT_TRUE(driver->tap(stack)) << driver->lastFailure();
        EXPECT_EQ(launches, before + (c.enabled ? 1 : 0));
    }
}

// Which statuses show the line, and the credit note and separator by virtualThresholdEnabled
// (absent reads as false).
TEST_F(JoinEventCellTest, StatusesAndTheThresholdFlagDecideWhatShows) {
    const struct {
        const char* status;
        std::optional<bool> threshold;
        bool join, note, separator;
    } cases[] = {
        {"Registered", std::nullopt, true, false, false},
        {"Registered", false, true, false, false},
        {"Registered", true, true, true, true},
        {"Attended", true, true, true, true},
        {"Incomplete", true, true, true, true},
        {"Attending", true, true, true, true},
        {"Invited", true, false, true, false},
        {"Waitlisted", true, false, true, false},
        {"Cancelled", true, false, true, false},
        {"No Show", true, false, true, false},
        {"Declined", std::nullopt, false, false, false},
    };
    std::int64_t id = 5200;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.threshold ? (*c.threshold ? " flag on" : " flag off") : " no flag"));
        auto json = virtualEvent(++id, c.status, Now + Hour);
        if (c.threshold) json.set("virtualThresholdEnabled", *c.threshold);
        auto event = stored(json);
        ASSERT_TRUE(event);
        auto cell = shown<JoinEventCell>();
        ASSERT_TRUE(cell);
        cell->configure(event);
        EXPECT_EQ(visible(cell->joinEventStackView()), c.join);
        EXPECT_EQ(visible(cell->descriptionLabel()), c.note);
        EXPECT_EQ(visible(cell->separatorView()), c.separator);
        EXPECT_EQ(cell->event, event);
        EXPECT_EQ(cell->descriptionLabel()->text(), text(JoinEventCell::CreditKey));
        cell->removeFromSuperview();
    }
}

// Only a virtual event changes the row: a classroom event keeps whatever the cell showed.
TEST_F(JoinEventCellTest, AClassroomEventKeepsTheRowAsItWas) {
    auto invited = stored(virtualEvent(5301, "Invited", Now + Hour));
    auto registered = stored(virtualEvent(5302, "Registered", Now + 10 * Minute));
    auto classroom = stored(eventtest::eventJSON(5303, "Registered", Now + 10 * Minute));
    ASSERT_TRUE(invited && registered && classroom);
    auto cell = shown<JoinEventCell>();
    ASSERT_TRUE(cell);
    for (const auto& before : std::vector{invited, registered}) {
        cell->configure(before);
        const bool join = visible(cell->joinEventStackView()), enabled = cell->isJoinEnabled();
        cell->configure(classroom);
        EXPECT_EQ(visible(cell->joinEventStackView()), join);
        EXPECT_EQ(cell->isJoinEnabled(), enabled);
        EXPECT_EQ(cell->event, classroom);
    }
}

// The instruction row shows the note alone: the credit note for a virtual no-show, attended or
// incomplete learner, the invited-past message for an invited or waitlisted learner of an ended
// event of any kind, else the text of its last use.
TEST_F(JoinEventCellTest, TheInstructionNoteTextFollowsStatusKindAndEnd) {
    const std::string credit = text(JoinEventCell::CreditKey), past = text(JoinEventCell::InvitedPastKey);
    ASSERT_NE(credit, past);
    const struct {
        const char* type;
        const char* status;
        bool ended;
        const char* before;  // the note's text from the cell's last use
        std::string expected;
    } cases[] = {
        {"Virtual", "No Show", true, "earlier", credit},
        {"Virtual", "Attended", false, "earlier", credit},
        {"Virtual", "Incomplete", true, "earlier", credit},
        {"Virtual", "Invited", true, "earlier", past},
        {"Classroom", "Invited", true, "earlier", past},
        {"In Store", "Waitlisted", true, "earlier", past},
        {"Challenge", "Invited", true, "earlier", past},
        {"Classroom", "Invited", false, "earlier", "earlier"},
        {"Classroom", "No Show", true, "earlier", "earlier"},
        {"Virtual", "Registered", false, "earlier", "earlier"},
    };
    std::int64_t id = 5400;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.status + (c.ended ? " ended" : " ahead"));
        auto json = eventtest::eventJSON(++id, c.status, c.ended ? Now - 5 * Hour : Now + 5 * Hour);
        json.set("type", c.type);
        auto event = stored(json);
        ASSERT_TRUE(event);
        auto cell = shown<JoinEventCell>();
        ASSERT_TRUE(cell);
        cell->descriptionLabel()->setText(std::string(c.before));
        cell->configureInstruction(event);
        EXPECT_EQ(cell->descriptionLabel()->text(), c.expected);
        EXPECT_TRUE(visible(cell->descriptionLabel()));
        EXPECT_FALSE(visible(cell->joinEventStackView()));
        EXPECT_FALSE(visible(cell->separatorView()));
        EXPECT_FALSE(visible(cell->joinEventLabel()));
        cell->removeFromSuperview();
    }
}

// Compact width at an accessibility size stacks the icon over the line; the icon grows with the
// body style and never shrinks below 14.
TEST_F(JoinEventCellTest, LayoutFollowsWidthClassAndTextSize) {
    auto event = stored(virtualEvent(5501, "Registered", Now + Hour));
    ASSERT_TRUE(event);
    const struct {
        bool tablet;
        ContentSizeCategory category;
        bool stacked;
    } cases[] = {
        {false, ContentSizeCategory::Large, false},
        {false, ContentSizeCategory::ExtraSmall, false},
        {false, ContentSizeCategory::ExtraExtraExtraLarge, false},
        {false, ContentSizeCategory::AccessibilityMedium, true},
        {false, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true},
        {true, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, false},
        {true, ContentSizeCategory::Large, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet " : "phone ") + std::string(platform::contentSizeCategoryName(c.category)));
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        driver->setContentSizeCategory(c.category);
        auto cell = shown<JoinEventCell>();
        ASSERT_TRUE(cell);
        cell->configure(event);
        auto stack = cell->joinEventStackView();
        EXPECT_EQ(stack->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(stack->alignment(), c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        const double scaled = platform::FontMetrics(platform::TextStyle::Body).scaledValue(JoinEventCell::CallIconWidth, c.category);
        EXPECT_DOUBLE_EQ(cell->callImageWidthConstraint()->constant(), std::max(JoinEventCell::CallIconWidth, scaled));
        EXPECT_GE(cell->joinEventImage()->frame().width(), JoinEventCell::CallIconWidth - 0.01);
        cell->removeFromSuperview();
    }
    // The largest size really is larger, the smallest really is clamped.
    EXPECT_GT(platform::FontMetrics(platform::TextStyle::Body).scaledValue(14, ContentSizeCategory::AccessibilityExtraExtraExtraLarge), 14);
    EXPECT_LT(platform::FontMetrics(platform::TextStyle::Body).scaledValue(14, ContentSizeCategory::ExtraSmall), 14);
}

// The join line is one element that speaks and answers to the join title, as a button; the cell
// drops its action with the cell.
TEST_F(JoinEventCellTest, TheJoinLineIsOneButtonElement) {
    auto cell = shown<JoinEventCell>();
    ASSERT_TRUE(cell);
    auto stack = cell->joinEventStackView();
    const std::string title = text(JoinEventCell::JoinTitleKey);
    EXPECT_NE(title, JoinEventCell::JoinTitleKey);
    EXPECT_EQ(cell->joinEventLabel()->text(), title);
    EXPECT_TRUE(stack->isAccessibilityElement());
    EXPECT_TRUE(stack->accessibilityTraits() & platform::AccessibilityTrait::Button);
    EXPECT_EQ(stack->accessibilityLabel(), title);
    EXPECT_EQ(stack->accessibilityUserInputLabels(), std::vector<std::string>{title});

    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    cell->launchWebexBlock = [held] { ++*held; };
    held.reset();
    cell->removeFromSuperview();
    cell.reset();
    driver->runUntilIdle();
    EXPECT_TRUE(watch.expired()) << "the action goes with the cell";
}

}  // namespace joineventcelltest
