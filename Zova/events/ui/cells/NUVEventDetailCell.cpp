/*
 * Shows one training session as a list row: its times on the left, then a check mark when
 * completed, the name and the location. setSession fills the row from three places: the session,
 * its event for time zone and type, and its course for completion and a fallback title. The name
 * has two alternative vertical constraints, made by the layout builder and swapped by setSession,
 * so setSession needs a cell that came from the layout.
 */
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

namespace {

// Shared setup of the row's five labels. Autoresizing translation is off so that it cannot
// conflict with the constraints made in registerLayout.
std::shared_ptr<platform::Label> sessionRowLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

// Each name must equal the one passed to build.outlet in registerLayout. The two vertical
// constraints of the name are not outlets; the builder assigns them to the cell directly.
NUVEventDetailCell::NUVEventDetailCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("startTimeLabel", startTimeLabel_);
    declareOutlet("endTimeLabel", endTimeLabel_);
    declareOutlet("name", name_);
    declareOutlet("locationLabel", locationLabel_);
    declareOutlet("checkMarkWidth", checkMarkWidth_);
    declareOutlet("imageToLabel", imageToLabel_);
    declareOutlet("count", count_);
    declareOutlet("checkMarkImage", checkMarkImage_);
}

void NUVEventDetailCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVEventDetailCell>();
        cell->setFrame({0, 0, 375, RowHeight});
        auto content = cell->contentView();

        auto start = sessionRowLabel(build, platform::TextStyle::Footnote, platform::SystemColor::label());
        auto end = sessionRowLabel(build, platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel());
        // The times in a column at least 72 wide, wider when the text size needs it: the name wraps
        // before a time is cut.
        for (const auto& time : {start, end}) time->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto times = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{start, end});
        times->setAxis(platform::LayoutAxis::Vertical);
        times->setAlignment(platform::StackView::Alignment::Leading);
        times->setSpacing(4);
        times->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Its centre is pinned 4 above the name's first baseline, so the mark stays beside the
        // first line when a long name wraps.
        auto check = build.make<platform::ImageView>(
            platform::systemImageNamed("checkmark", platform::SymbolConfiguration::withPointSize(10, platform::FontWeight::Bold)));
        check->setContentMode(platform::ContentMode::ScaleAspectFit);
        check->setTintColor(NUVColorAdditions::globalTintColor());
        check->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto name = sessionRowLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::label());
        // Zero means no line limit, so a long name wraps and the row grows instead of cutting it.
        name->setNumberOfLines(0);
        auto location = sessionRowLabel(build, platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel());
        location->setNumberOfLines(0);
        auto count = sessionRowLabel(build, platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel());
        // The count holds its natural width at 751. The times, at 760, rank above it, so in a row
        // too narrow for both the count gives way first.
        count->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
        count->setContentCompressionResistancePriority(751, platform::LayoutAxis::Horizontal);
        count->setHidden(true);
        for (const auto& view : std::vector<std::shared_ptr<platform::View>>{times, name, location, count, check}) content->addSubview(view);

        // Width and gap both start at 0, the state of a session that is not completed. With the
        // time column at its least width of 72, the name then starts at 16 + 72 + 8 = 96.
        auto checkWidth = check->widthAnchor().constraintEqualToConstant(0);
        auto gap = name->leadingAnchor().constraintEqualTo(check->trailingAnchor(), 0);
        // Both are kept on the cell so that setSession can swap them later. Only the top one is
        // activated below, because the two together would fix the name's position twice.
        cell->nameTopConstraint_ = name->topAnchor().constraintEqualTo(content->topAnchor(), RowInset);
        cell->nameCenterConstraint_ = name->centerYAnchor().constraintEqualTo(content->centerYAnchor());
        // The bottom edges are "at least" constraints, so the taller of the time column and the
        // name with its location sets the row's height. The name's own "at least" top inset holds
        // in both positions and keeps a long centred name from running over the upper edge. Name
        // and location each end at least 8 before the count.
        platform::LayoutConstraint::activate({
            times->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            times->topAnchor().constraintEqualTo(content->topAnchor(), RowInset),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(times->bottomAnchor(), RowInset),
            times->widthAnchor().constraintGreaterThanOrEqualToConstant(TimeColumnWidth),
            checkWidth,
            check->heightAnchor().constraintEqualToConstant(10),
            check->leadingAnchor().constraintEqualTo(times->trailingAnchor(), 8),
            check->centerYAnchor().constraintEqualTo(name->firstBaselineAnchor(), -4),
            gap,
            name->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), RowInset),
            count->leadingAnchor().constraintGreaterThanOrEqualTo(name->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(count->trailingAnchor(), 16),
            count->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            location->leadingAnchor().constraintEqualTo(name->leadingAnchor()),
            location->topAnchor().constraintEqualTo(name->bottomAnchor(), 4),
            count->leadingAnchor().constraintGreaterThanOrEqualTo(location->trailingAnchor(), 8),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(location->bottomAnchor(), RowInset),
            cell->nameTopConstraint_,
        });

        // Two of the outlets are constraints, not views: checkMarkWidth and imageToLabel, whose
        // constants updateCheckMark rewrites.
        build.outlet(cell, "startTimeLabel", start);
        build.outlet(cell, "endTimeLabel", end);
        build.outlet(cell, "name", name);
        build.outlet(cell, "locationLabel", location);
        build.outlet(cell, "checkMarkWidth", checkWidth);
        build.outlet(cell, "imageToLabel", gap);
        build.outlet(cell, "count", count);
        build.outlet(cell, "checkMarkImage", check);
    });
}

// Gives null when the layout is not registered, yields no objects, or ends with an object of
// another type, so callers have to check the result.
std::shared_ptr<NUVEventDetailCell> NUVEventDetailCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVEventDetailCell>(objects.back());
}

// Uses the display time zone of the session's event, or the default zone when there is no session
// or event. An instant at 08:00 UTC reads as nine o'clock for an event one hour ahead. The current
// locale turns the template into a pattern, which settles matters such as the 12 or 24 hour form.
std::string NUVEventDetailCell::timeText(platform::Date date) const {
    auto owner = session_ ? session_->event() : nullptr;
    platform::DateFormatter formatter;
    formatter.setTimeZone(owner ? owner->displayTimeZone() : platform::TimeZone::defaultTimeZone());
    formatter.setDateFormat(platform::DateFormatter::dateFormatFromTemplate(TimeTemplate, platform::Locale::current()));
    return formatter.string(date);
}

// Works for a null session too: the times and the name are emptied, the location is hidden and the
// check mark collapses, so a reused row keeps none of these from its last session.
void NUVEventDetailCell::setSession(std::shared_ptr<NUVTrainingSession> session) {
    // Stored before anything else because timeText reads the time zone through session_.
    session_ = std::move(session);
    const auto start = session_ ? session_->startDate() : std::nullopt;
    const auto end = session_ ? session_->endDate() : std::nullopt;
    // Start and end are handled separately, so a session with only one of them shows that one and
    // leaves the other label empty.
    startDate = start ? std::optional(NUVDateAdditions::dateFromTimeStamp(double(*start))) : std::nullopt;
    if (auto label = startTimeLabel()) label->setText(startDate ? std::optional(timeText(*startDate)) : std::nullopt);
    endDate = end ? std::optional(NUVDateAdditions::dateFromTimeStamp(double(*end))) : std::nullopt;
    if (auto label = endTimeLabel()) label->setText(endDate ? std::optional(timeText(*endDate)) : std::nullopt);

    auto owner = session_ ? session_->event() : nullptr;
    const bool isVirtual = owner && eventtype::typeOf(owner->type()) == EventType::Virtual;
    // A virtual event hides the location even when the session has one. A session without an event
    // counts as not virtual, so its location shows.
    const std::optional<std::string> place = session_ ? std::optional<std::string>(session_->location()) : std::nullopt;
    const bool showsLocation = place && !isVirtual;
    if (auto label = locationLabel()) {
        label->setHidden(!showsLocation);
        label->setText(showsLocation ? place : std::nullopt);
    }
    // Deactivate first so the two never pull the name at once.
    if (showsLocation) {
        nameCenterConstraint_->setActive(false);
        nameTopConstraint_->setActive(true);
    } else {
        nameTopConstraint_->setActive(false);
        nameCenterConstraint_->setActive(true);
    }

    auto course = session_ ? session_->course() : nullptr;
    // Has to be set before updateCheckMark, which reads it. A missing course or an unset flag
    // counts as not completed.
    completed = course && course->isCompleted().value_or(false);
    updateCheckMark();

    // The session's own title wins; the course's title is used only when the session has none.
    std::optional<std::string> title = session_ ? std::optional<std::string>(session_->title()) : std::nullopt;
    if (!title && course) title = course->title();
    if (auto label = name()) label->setText(title);
}

// The mark is collapsed through its width and gap because the name's leading edge hangs on the
// mark's trailing edge. When completed, the name moves right by CheckMarkWidth + CheckMarkGap;
// otherwise both are 0 and it moves back.
void NUVEventDetailCell::updateCheckMark() {
    if (auto width = checkMarkWidth()) width->setConstant(completed ? CheckMarkWidth : 0);
    if (auto gap = imageToLabel()) gap->setConstant(completed ? CheckMarkGap : 0);
    auto content = contentView();
    // Marks the layout as stale so that the next call has work to do; that call then applies the
    // new constants at once instead of in a later pass.
    content->setNeedsLayout();
    content->layoutIfNeeded();
}

// Asks the content view, since the constraints that determine the row's height are tied to its
// edges.
platform::Size NUVEventDetailCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void NUVEventDetailCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (completed) node.addWord("completed");
    // The null check covers a cell made without the layout, where the builder has not assigned the
    // constraint.
    if (nameCenterConstraint_ && nameCenterConstraint_->isActive()) node.addWord("nameCentered");
}

}  // namespace zova
