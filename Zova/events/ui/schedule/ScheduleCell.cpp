/*
 * Builds the schedule row in code and keeps its height in step with the marks it shows.
 * buildLayout creates the views and two alternative bottom constraints, and connects the views by
 * name to the outlets the constructor declared. awakeFromNib then sets the fonts and fixed texts,
 * which stay for the life of the cell. Whoever fills a row sets the texts and hidden flags and
 * calls updateStatusRow last, as that picks the bottom constraint from those flags. The spoken
 * text and the description are worked out from the views at each read, so they follow the same
 * flags.
 */
#include "Zova/events/ui/schedule/ScheduleCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Used both as the symbol's point size and for the width and height constraints, so picture and
// box change together.
constexpr double CheckMarkSide = 16;

std::string scheduleText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A label that is not connected reads the same as one without text.
std::optional<std::string> textOf(const std::shared_ptr<platform::Label>& label) { return label ? label->text() : std::nullopt; }

// Looks at the view's own flag only, not at its parents'. updateStatusRow depends on this: it asks
// the marks inside the stack view while the stack view itself may still be hidden from the row
// before.
template <class V>
bool isShown(const std::shared_ptr<V>& view) {
    return view && !view->isHidden();
}

std::shared_ptr<platform::Label> scheduleLabel(platform::LayoutBuilder& build, platform::TextStyle style, const platform::Color& color) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    // Zero means no limit, so long titles and large text sizes wrap instead of being cut; the
    // completed label is set back to one line.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

// Runs for each cell that is loaded, so each has its own views and constraints. It is a member
// because it stores the two bottom constraints in the cell.
void ScheduleCell::buildLayout(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<ScheduleCell>();
    cell->setFrame({0, 0, 375, 88});
    auto content = cell->contentView();
    content->setLayoutMargins({12, 16, 12, 12});

    auto title = scheduleLabel(build, platform::TextStyle::Headline, platform::SystemColor::label());
    auto date = scheduleLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
    auto check = build.make<platform::ImageView>(
        platform::systemImageNamed("checkmark.circle.fill", platform::SymbolConfiguration::withPointSize(CheckMarkSide)));
    check->setContentMode(platform::ContentMode::ScaleAspectFit);
    check->setTintColor(NUVColorAdditions::globalTintColor());
    auto completed = scheduleLabel(build, platform::TextStyle::Footnote, NUVColorAdditions::globalTintColor());
    completed->setNumberOfLines(1);
    auto noShow = build.make<platform::Button>(platform::Button::Type::Custom);
    // Falls back to the system red when the app's named colour is not found, as the dot does
    // below.
    noShow->setBackgroundColor(platform::Color::named("StatusRed").value_or(platform::SystemColor::systemRed()));
    noShow->setTitleColor(platform::Color::white());
    noShow->setContentEdgeInsets({2, 6, 2, 6});
    // A mark, not a control: the row's own label reads it.
    noShow->setUserInteractionEnabled(false);
    noShow->setIsAccessibilityElement(false);
    // A stack view closes the gap of a hidden member, so a no-show mark without the completed pair
    // moves to the leading edge.
    auto status = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{check, completed, noShow});
    status->setSpacing(6);
    status->setAlignment(platform::StackView::Alignment::Center);
    auto dot = build.make<platform::ImageView>();
    dot->setBackgroundColor(platform::Color::named("StatusRed").value_or(platform::SystemColor::systemRed()));
    // A radius of half the side turns the square view into a circle; there is no picture in it.
    dot->layer()->setCornerRadius(ScheduleCell::RedDotSide / 2);
    dot->setAccessibilityLabel(scheduleText(ScheduleCell::CourseWorkOpenKey));
    // Only the direct children of the content view are listed; the check, the completed label and
    // the no-show mark are placed by the stack view.
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{title, date, status, dot}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
    }

    // Plain constraints rather than a column stack: a long schedule measures many rows. The
    // row ends under the date line, or under the status line while that shows something.
    auto margins = content->layoutMarginsGuide();
    cell->dateBottom_ = margins->bottomAnchor().constraintEqualTo(date->bottomAnchor());
    // Created but left out of the activation below, so a new cell ends under the date line until
    // updateStatusRow decides. The cell keeps both constraints itself because an inactive one is
    // not held by the views.
    cell->statusBottom_ = margins->bottomAnchor().constraintEqualTo(status->bottomAnchor());
    // Title and date must each end at least 8 before the dot. Hiding a view does not remove its
    // constraints, so that room stays reserved while the dot is hidden and the text does not wrap
    // differently when it appears.
    platform::LayoutConstraint::activate({
        title->topAnchor().constraintEqualTo(margins->topAnchor()),
        title->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        dot->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
        margins->trailingAnchor().constraintEqualTo(dot->trailingAnchor()),
        dot->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
        dot->widthAnchor().constraintEqualToConstant(ScheduleCell::RedDotSide),
        dot->heightAnchor().constraintEqualToConstant(ScheduleCell::RedDotSide),
        date->topAnchor().constraintEqualTo(title->bottomAnchor(), 4),
        date->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        dot->leadingAnchor().constraintGreaterThanOrEqualTo(date->trailingAnchor(), 8),
        status->topAnchor().constraintEqualTo(date->bottomAnchor(), 6),
        status->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        margins->trailingAnchor().constraintGreaterThanOrEqualTo(status->trailingAnchor()),
        check->widthAnchor().constraintEqualToConstant(CheckMarkSide),
        check->heightAnchor().constraintEqualToConstant(CheckMarkSide),
        cell->dateBottom_,
    });
    // Each name must match one declared in the constructor, letter for letter, as the name is the
    // only link between a view and its member.
    build.outlet(cell, "titleLabel", title);
    build.outlet(cell, "dateLabel", date);
    build.outlet(cell, "completionStatusLabel", completed);
    build.outlet(cell, "completionCheckMark", check);
    build.outlet(cell, "redDotView", dot);
    build.outlet(cell, "statusStackView", status);
    build.outlet(cell, "eventStatusButton", noShow);
}

// The outlets are declared during construction, so they exist by the time buildLayout, which makes
// the cell first, connects them.
ScheduleCell::ScheduleCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("completionStatusLabel", completionStatusLabel_);
    declareOutlet("completionCheckMark", completionCheckMark_);
    declareOutlet("redDotView", redDotView_);
    declareOutlet("statusStackView", statusStackView_);
    declareOutlet("eventStatusButton", eventStatusButton_);
}

void ScheduleCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildLayout); }

// Asks whether the layout is registered before loading it. The result is also null when the layout
// is empty or its first object is of another class.
std::shared_ptr<ScheduleCell> ScheduleCell::loadFromLayout() {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ScheduleCell>(objects.front());
}

void ScheduleCell::awakeFromNib() {
    ListCell::awakeFromNib();
    setUpAppearance();
}

// Sets what does not depend on the session: configureCell later shows or hides the marks but never
// writes their texts. Each outlet is tested, so a cell with some of them unconnected gets the
// rest.
void ScheduleCell::setUpAppearance() {
    // The row is read as one element, through accessibilityLabel, instead of label by label.
    setIsAccessibilityElement(true);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto dot = redDotView()) dot->setHidden(true);
    if (auto noShow = eventStatusButton()) {
        noShow->layer()->setCornerRadius(NoShowCornerRadius);
        // Without clipping, content inside the button could draw over the rounded corners.
        noShow->setClipsToBounds(true);
        if (auto label = noShow->titleLabel()) {
            label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption2, platform::FontWeight::Semibold));
            label->setAdjustsFontForContentSizeCategory(true);
        }
        noShow->setTitle(scheduleText(NoShowKey));
    }
    if (auto completed = completionStatusLabel()) completed->setText(scheduleText(CompletedKey));
}

// With only the no-show mark showing, the status line is visible and the row ends under it; with
// all three marks hidden, the row ends under the date line and the status line adds no height.
void ScheduleCell::updateStatusRow() {
    auto status = statusStackView();
    // A cell made without the layout has no stack view and no bottom constraints either, so it
    // must leave before they are used.
    if (!status) return;
    const bool any = isShown(completionCheckMark()) || isShown(completionStatusLabel()) || isShown(eventStatusButton());
    status->setHidden(!any);
    // Deactivate first so the two never pull the bottom at once.
    if (any) {
        dateBottom_->setActive(false);
        statusBottom_->setActive(true);
    } else {
        statusBottom_->setActive(false);
        dateBottom_->setActive(true);
    }
}

// Only the dot is reset here. The texts and the other marks keep the last row's state until the
// cell is filled again, so filling has to set each of them.
void ScheduleCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto dot = redDotView()) dot->setHidden(true);
}

// Missing and blank parts are dropped before joining, so no stray commas are spoken. A title
// "Intro" without a date line, with only a no-show mark titled "Missed", gives "Intro, Missed".
std::string ScheduleCell::accessibilityText() const {
    auto completed = completionStatusLabel();
    auto noShow = eventStatusButton();
    auto dot = redDotView();
    const auto parts = StringListAdditions::nonBlankStrings({
        textOf(titleLabel()),
        textOf(dateLabel()),
        isShown(completed) ? completed->text() : std::nullopt,
        isShown(noShow) ? noShow->currentTitle() : std::nullopt,
        isShown(dot) ? dot->accessibilityLabel() : std::nullopt,
    });
    std::string spoken;
    for (const auto& part : parts) spoken += (spoken.empty() ? "" : ", ") + part;
    return spoken;
}

std::optional<std::string> ScheduleCell::accessibilityLabel() const { return accessibilityText(); }

// Voice commands should match the short title and not the whole spoken sentence. Without a title
// the list still has one entry, an empty one.
std::vector<std::string> ScheduleCell::accessibilityUserInputLabels() const { return {textOf(titleLabel()).value_or("")}; }

// With automatic row heights the answer becomes the height of the row, so the texts and
// updateStatusRow must be settled before the list measures.
platform::Size ScheduleCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void ScheduleCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // Needs both the check and its label, so a row showing just one of them is not described as
    // completed.
    if (isShown(completionCheckMark()) && isShown(completionStatusLabel())) node.addWord("completed");
    if (isShown(eventStatusButton())) node.addWord("noShow");
    if (isShown(redDotView())) node.addWord("redDot");
    // Written even without a date line, then with an empty quoted text, so the word can be relied
    // on to be there.
    node.addWord("date=" + platform::DescribeNode::quoted(textOf(dateLabel()).value_or("")));
}

}  // namespace zova
