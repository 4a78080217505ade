/*
 * Shows one event as a list row: a date column, a thin rule, an unread badge, and a title above
 * the type and status. The layout is built in code and its views and four date constraints are
 * tied to the cell by outlet name. Setting an event fills the dates and the title colour, then
 * shifts constraint priorities so that a one-day event has a single centred date and a longer one
 * has two stacked dates. Reuse empties the row, and the spoken and debug descriptions are read
 * back from the labels, so they match what is displayed.
 */
#include "Zova/events/ui/monthlist/NUVEventCell.hpp"

#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/monthlist/NUVCopyLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

namespace {

constexpr double DateColumnWidth = 64;
constexpr double RowInset = 16;
constexpr double DateInset = 14;
constexpr double BadgeSide = 10;
// Priorities for the date column, where the higher one wins a conflict. The constraints stay
// active and only trade these values, so switching between one and two dates needs no constraint
// added or removed.
constexpr float Strong = 750;
constexpr float Middle = 250;
constexpr float Weak = 10;

// The constructor calls this for every cell, so the check keeps the class from being registered
// more than once.
void registerEventCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("NUVEventCell")) registry.registerClass("NUVEventCell", "ListCell");
}

platform::Color titleColor() { return platform::SystemColor::label(); }

// The labels are placed by constraints or stack views, so the frame-based autoresizing constraints
// are turned off; left on, they would conflict with those.
std::shared_ptr<platform::Label> rowLabel(platform::LayoutBuilder& build, double size, platform::FontWeight weight,
                                          platform::Color color, int lines) {
    auto label = build.make<NUVCopyLabel>();
    label->setFont(platform::Font::systemFont(size, weight));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// Compares calendar days, not elapsed time. In the current calendar, 23:00 to 01:00 is two days
// although only two hours pass, while 09:00 to 17:00 is one.
bool sameDay(platform::Date a, platform::Date b) {
    using Unit = platform::Calendar::Unit;
    auto calendar = platform::Calendar::current();
    const std::vector<Unit> units{Unit::Year, Unit::Month, Unit::Day};
    return calendar.components(units, a) == calendar.components(units, b);
}

}  // namespace

NUVEventCell::NUVEventCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerEventCellClass();
    // These names must match the ones given to build.outlet in registerLayout, or the view will
    // not reach its field.
    declareOutlet("eventTitleLabel", eventTitleLabel_);
    declareOutlet("eventTypeLabel", eventTypeLabel_);
    declareOutlet("eventStatusLabel", eventStatusLabel_);
    declareOutlet("startDate", startDate_);
    declareOutlet("endDate", endDate_);
    declareOutlet("badgeIndicator", badgeIndicator_);
    declareOutlet("topToStartDateConstraint", topToStartDateConstraint_);
    declareOutlet("bottomToEndDateConstraint", bottomToEndDateConstraint_);
    declareOutlet("spaceBetweenStartAndEnd", spaceBetweenStartAndEnd_);
    declareOutlet("verticalCenterStartDate", verticalCenterStartDate_);
}

void NUVEventCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVEventCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, RowHeight});
        auto content = cell->contentView();

        auto start = rowLabel(build, 15, platform::FontWeight::Semibold, platform::SystemColor::label(), 1);
        auto end = rowLabel(build, 15, platform::FontWeight::Semibold, platform::SystemColor::label(), 1);
        start->setTextAlignment(platform::TextAlignment::Center);
        end->setTextAlignment(platform::TextAlignment::Center);
        auto rule = build.make<platform::View>();
        rule->setBackgroundColor(platform::SystemColor::separator());
        rule->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto badge = build.make<platform::ImageView>();
        badge->setContentMode(platform::ContentMode::ScaleAspectFit);
        badge->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Hidden until the row is known to be unread. Visibility is carried by alpha alone, so the
        // badge keeps its space and the texts do not shift; describeInto reads the same value.
        badge->setAlpha(0);

        auto title = rowLabel(build, 16, platform::FontWeight::Semibold, titleColor(), 2);
        auto type = rowLabel(build, 12, platform::FontWeight::Medium, platform::SystemColor::secondaryLabel(), 1);
        auto status = rowLabel(build, 12, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 1);
        status->setTextAlignment(platform::TextAlignment::Right);
        // Raised so that the status keeps its full text and the type beside it is shortened when
        // the two do not fit.
        status->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto details = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, status});
        details->setAxis(platform::LayoutAxis::Horizontal);
        details->setSpacing(8);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, details});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);

        // The views have to be in the content view before the constraints between them are
        // activated, because a constraint needs a common ancestor.
        for (auto& view : std::vector<std::shared_ptr<platform::View>>{start, end, rule, badge, texts}) content->addSubview(view);
        // These four compete for the date column. Top, space and bottom stack two dates, while
        // centre places a single one. The priorities below start in the two-date arrangement, and
        // updateDateLayout changes them for each event.
        auto top = start->topAnchor().constraintEqualTo(content->topAnchor(), DateInset);
        auto centre = start->centerYAnchor().constraintEqualTo(content->centerYAnchor());
        auto space = end->topAnchor().constraintEqualTo(start->bottomAnchor(), 4);
        auto bottom = content->bottomAnchor().constraintEqualTo(end->bottomAnchor(), DateInset);
        top->setPriority(Strong);
        centre->setPriority(Weak);
        space->setPriority(Middle);
        bottom->setPriority(Strong);
        // Across the row, the dates span 8 to 72, the rule sits at 80, the badge spans 89 to 99
        // and the texts begin at 107. At the initial width of 375 with an inset of 16 the texts
        // end at 359, leaving them 252.
        platform::LayoutConstraint::activate({
            top, centre, space, bottom,
            start->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 8),
            start->widthAnchor().constraintEqualToConstant(DateColumnWidth),
            end->leadingAnchor().constraintEqualTo(start->leadingAnchor()),
            end->widthAnchor().constraintEqualToConstant(DateColumnWidth),
            rule->leadingAnchor().constraintEqualTo(start->trailingAnchor(), 8),
            rule->widthAnchor().constraintEqualToConstant(1),
            rule->topAnchor().constraintEqualTo(content->topAnchor(), 10),
            content->bottomAnchor().constraintEqualTo(rule->bottomAnchor(), 10),
            badge->leadingAnchor().constraintEqualTo(rule->trailingAnchor(), 8),
            badge->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
            badge->widthAnchor().constraintEqualToConstant(BadgeSide),
            badge->heightAnchor().constraintEqualToConstant(BadgeSide),
            texts->leadingAnchor().constraintEqualTo(badge->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(texts->trailingAnchor(), RowInset),
            texts->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            texts->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 8),
        });

        build.outlet(cell, "eventTitleLabel", title);
        build.outlet(cell, "eventTypeLabel", type);
        build.outlet(cell, "eventStatusLabel", status);
        build.outlet(cell, "startDate", start);
        build.outlet(cell, "endDate", end);
        build.outlet(cell, "badgeIndicator", badge);
        // The constraints are outlets too, since updateDateLayout has to reach them after the
        // layout is loaded.
        build.outlet(cell, "topToStartDateConstraint", top);
        build.outlet(cell, "bottomToEndDateConstraint", bottom);
        build.outlet(cell, "spaceBetweenStartAndEnd", space);
        build.outlet(cell, "verticalCenterStartDate", centre);
    });
}

// Registers the layout if that has not been done, then takes the last object it produces as the
// cell. An empty result or an object of another class gives null.
std::shared_ptr<NUVEventCell> NUVEventCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVEventCell>(objects.back());
}

// Refreshes the dates, the title colour and the date layout. The title, type and status texts and
// the badge are not touched here, so whoever fills the row sets them separately. A null event
// clears the dates.
void NUVEventCell::setEvent(std::shared_ptr<NUVTrainingEvent> event) {
    event_ = std::move(event);
    updateDates();
}

// Drops the stored dates together with their texts, so that updateDateLayout cannot arrange the
// row by the days of an earlier event.
void NUVEventCell::clearDays() {
    eventStartDate_.reset();
    eventEndDate_.reset();
    if (auto label = startDate()) label->setText(std::nullopt);
    if (auto label = endDate()) label->setText(std::nullopt);
}

void NUVEventCell::updateDates() {
    const auto startValue = event_ ? event_->startDateValue() : std::nullopt;
    const auto endValue = event_ ? event_->endDateValue() : std::nullopt;
    // A row reused for an event without both days shows no days rather than the previous event's.
    if (!startValue || !endValue) {
        clearDays();
    } else {
        const auto start = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*startValue));
        const auto end = NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*endValue));
        auto calendar = platform::Calendar::current();
        // The start is compared with the end, not with today. An event from 30 December to 2
        // January uses the other-year template, while one wholly inside next year still uses the
        // same-year one.
        const bool sameYear =
            calendar.component(platform::Calendar::Unit::Year, start) == calendar.component(platform::Calendar::Unit::Year, end);
        eventStartDate_ = start;
        eventEndDate_ = end;
        const char* dateTemplate = sameYear ? SameYearTemplate : OtherYearTemplate;
        if (auto label = startDate()) label->setText(NUVDateAdditions::stringFromTemplate(start, dateTemplate));
        if (auto label = endDate()) label->setText(NUVDateAdditions::stringFromTemplate(end, dateTemplate));
    }
    if (auto title = eventTitleLabel()) {
        // Worked out again on each update, so a row that showed a cancelled event returns to the
        // normal colour for the next one. An event without a status is not greyed.
        bool grey = false;
        if (event_)
            if (auto status = event_->status()) {
                const auto read = eventtype::fromStatusString(*status);
                grey = read == EventStatus::Canceled || read == EventStatus::Declined;
            }
        // Plain gray stands in if the hex string cannot be read as a colour.
        title->setTextColor(grey ? NUVColorAdditions::colorFromHexString(CancelledTitleColor).value_or(platform::Color::gray())
                                 : titleColor());
    }
    // Has to come last, because it reads the stored dates and may remove the end text written
    // above.
    updateDateLayout();
}

// For a one-day event the centre constraint rises to 750 and the other three drop to 10, so the
// start date sits in the middle. For a longer one, top and bottom are 750, space is 250 and centre
// is 10. Without both dates the priorities stay as they were, which does not show because
// clearDays has emptied the labels.
void NUVEventCell::updateDateLayout() {
    if (eventStartDate_ && eventEndDate_) {
        const bool oneDay = sameDay(*eventStartDate_, *eventEndDate_);
        // The end date would repeat the start, so its text is removed. This also keeps it out of
        // the spoken label.
        if (oneDay)
            if (auto label = endDate()) label->setText(std::nullopt);
        if (auto c = verticalCenterStartDate()) c->setPriority(oneDay ? Strong : Weak);
        if (auto c = bottomToEndDateConstraint()) c->setPriority(oneDay ? Weak : Strong);
        if (auto c = spaceBetweenStartAndEnd()) c->setPriority(oneDay ? Weak : Middle);
        if (auto c = topToStartDateConstraint()) c->setPriority(oneDay ? Weak : Strong);
    }
    // Lays the row out at once, so the new priorities take effect now instead of in a later layout
    // pass.
    setNeedsLayout();
    layoutIfNeeded();
}

// Returns the row to the blank state a new cell has, so nothing of the old event shows before the
// next is set. The constraint priorities are left alone, as the next event with both dates sets
// all four.
void NUVEventCell::prepareForReuse() {
    ListCell::prepareForReuse();
    event_.reset();
    clearDays();
    if (auto title = eventTitleLabel()) {
        title->setText(std::nullopt);
        title->setTextColor(titleColor());
    }
    if (auto label = eventTypeLabel()) label->setText(std::nullopt);
    if (auto label = eventStatusLabel()) label->setText(std::nullopt);
    if (auto badge = badgeIndicator()) badge->setAlpha(0);
}

// Joins the texts that are present with commas, title first and dates last. For example, a title,
// \"Classroom\" and \"Registered\" with one date are read as four parts, with no gap for the empty
// end date. When there is no text at all, the base cell's label is used.
std::optional<std::string> NUVEventCell::accessibilityLabel() const {
    std::string spoken;
    for (const auto& label : {eventTitleLabel(), eventTypeLabel(), eventStatusLabel(), startDate(), endDate()}) {
        if (!label || !label->text() || label->text()->empty()) continue;
        if (!spoken.empty()) spoken += ", ";
        spoken += *label->text();
    }
    if (spoken.empty()) return ListCell::accessibilityLabel();
    return spoken;
}

// The title is written even when empty, as a pair of quotes, while the other words appear only
// when there is something to report. The unread and greyed words come from the badge's alpha and
// the title's colour rather than from the event, so they tell what is on screen.
void NUVEventCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    auto quoted = [](const std::shared_ptr<platform::Label>& label) {
        return platform::DescribeNode::quoted(label && label->text() ? *label->text() : "");
    };
    node.addWord("title=" + quoted(eventTitleLabel()));
    if (auto type = eventTypeLabel(); type && type->text()) node.addWord("type=" + quoted(type));
    if (auto status = eventStatusLabel(); status && status->text()) node.addWord("status=" + quoted(status));
    if (auto start = startDate(); start && start->text()) node.addWord("start=" + quoted(start));
    if (auto end = endDate(); end && end->text() && !end->text()->empty()) node.addWord("end=" + quoted(end));
    if (auto badge = badgeIndicator(); badge && badge->alpha() > 0) node.addWord("unread");
    if (auto title = eventTitleLabel(); title && title->textColor() != titleColor()) node.addWord("greyed");
}

}  // namespace zova
