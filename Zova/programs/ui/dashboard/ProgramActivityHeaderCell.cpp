/*
 * Shows the header of one group of activities: an icon and title above a figure with its status
 * word. The constructor builds the labels and nested stacks once, and configure then keeps a copy
 * of the activity and fills them from it. That copy is the shared state: a change of text size
 * redraws the title from it, and the spoken label is worked out from it and not from the labels.
 * Until configure has been called there is no activity, and the methods that read it allow for
 * that.
 */
#include "Zova/programs/ui/dashboard/ProgramActivityHeaderCell.hpp"

#include <algorithm>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using HeaderCellCase = NUVActivityType::Case;

std::string activityHeaderText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The format's "%@" placeholders filled in order.
std::string activityHeaderFormat(const char* key, const std::vector<std::string>& values) {
    // With the format "%@ of %@" and the values 3 and 6, the first pass gives "3 of %@" and moves
    // from to 1, and the second finds the placeholder at 5 and gives "3 of 6". Values beyond the
    // last placeholder are dropped, and placeholders without a value stay in the text.
    std::string format = activityHeaderText(key);
    std::size_t from = 0;
    for (const auto& value : values) {
        auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        // The search goes on behind the inserted value, so a value that itself contains "%@" is
        // not filled in by the next one.
        from = at + value.size();
    }
    return format;
}

// A cell being set up or measured is in no window: it takes the key window's traits then.
platform::TraitCollection activityHeaderTraits(const platform::View& view) {
    const auto& own = view.traitCollection();
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified) return platform::TraitCollection::current();
    return own;
}

// The status words are shown under their unprefixed keys.
std::string activityHeaderCompleted(std::int64_t count) {
    // Only exactly 1 takes the singular word; 0 takes the plural.
    return activityHeaderText(count == 1 ? ProgramActivityHeaderCell::CompletedKey : ProgramActivityHeaderCell::CompletedPluralKey);
}

platform::Color activityHeaderCyan() { return platform::SystemColor::systemCyan(); }

}  // namespace

ProgramActivityHeaderCell::ProgramActivityHeaderCell() : ProgramActivityHeaderCell(platform::Rect{}) {}

ProgramActivityHeaderCell::ProgramActivityHeaderCell(platform::Rect frame) {
    setFrame(frame);
    // Has to come before the stack is added to the content view below, since this is what creates
    // it.
    setUpViews();
    // Only a configuration the cell already has takes the content colour.
    if (backgroundConfigurationColor()) setBackgroundConfigurationColor(NUVColorAdditions::namedColor("Cell Content Background"));
    // The cell is read as one element, through accessibilityLabel, and not label by label. The
    // button trait is added to those the cell already has.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);

    auto content = contentView();
    content->addSubview(mainStackView_);
    // Without this the view's own autoresizing constraints would compete with the four below.
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The trailing and bottom pairs start from the content view, so their constants are positive
    // insets too: in a cell 340 wide the stack gets 340 - 20 - 20 = 300.
    platform::LayoutConstraint::activate({
        mainStackView_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 20),
        mainStackView_->topAnchor().constraintEqualTo(content->topAnchor(), 12),
        content->trailingAnchor().constraintEqualTo(mainStackView_->trailingAnchor(), 20),
        content->bottomAnchor().constraintEqualTo(mainStackView_->bottomAnchor(), 12),
    });
}

void ProgramActivityHeaderCell::setUpViews() {
    const auto category = activityHeaderTraits(*this).preferredContentSizeCategory;

    title_ = std::make_shared<platform::Label>();
    title_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category));
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setTextColor(activityHeaderCyan());
    title_->setNumberOfLines(0);

    fractionLabel_ = std::make_shared<platform::Label>();
    fractionLabel_->setFont(platform::FontMetrics(platform::TextStyle::Headline).scaledFont(FontHelpers::roundedFontOfSize(20), category));
    fractionLabel_->setAdjustsFontForContentSizeCategory(true);
    fractionLabel_->setTextColor(platform::SystemColor::label());
    fractionLabel_->setNumberOfLines(1);
    // Raised so that, when width is short, the status label gives way and wraps while the figure
    // keeps its single line whole.
    fractionLabel_->setContentCompressionResistancePriority(751, platform::LayoutAxis::Horizontal);

    fractionStatusLabel_ = std::make_shared<platform::Label>();
    fractionStatusLabel_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Regular, true, category));
    fractionStatusLabel_->setAdjustsFontForContentSizeCategory(true);
    fractionStatusLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    fractionStatusLabel_->setNumberOfLines(0);

    // The title is the only view in this stack: the icon is part of the title's text, set in
    // applyKindAppearance.
    activitiesStackView_ = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title_});
    activitiesStackView_->setAxis(platform::LayoutAxis::Horizontal);
    activitiesStackView_->setAlignment(platform::StackView::Alignment::Center);
    activitiesStackView_->setSpacing(8);

    progressStackView_ = std::make_shared<platform::StackView>(
        std::vector<std::shared_ptr<platform::View>>{fractionLabel_, fractionStatusLabel_});
    // Trailing lines the labels up at the bottom side by side, and at the trailing edge stacked.
    progressStackView_->setAxis(platform::LayoutAxis::Horizontal);
    progressStackView_->setAlignment(platform::StackView::Alignment::Trailing);
    progressStackView_->setDistribution(platform::StackView::Distribution::Fill);
    progressStackView_->setSpacing(8);

    mainStackView_ = std::make_shared<platform::StackView>(
        std::vector<std::shared_ptr<platform::View>>{activitiesStackView_, progressStackView_});
    mainStackView_->setAxis(platform::LayoutAxis::Vertical);
    mainStackView_->setAlignment(platform::StackView::Alignment::Leading);
    mainStackView_->setSpacing(12);
}

// Kinds without an icon of their own get the closed book. The flag tells a system symbol from a
// named image of the app, and systemImage may be null when the caller does not need it.
const char* ProgramActivityHeaderCell::iconName(NUVActivityType::Case kind, bool* systemImage) {
    const char* name = "text.book.closed";
    bool symbol = true;
    switch (kind) {
        case HeaderCellCase::calendarTasks: name = "dashboard_calendar", symbol = false; break;
        case HeaderCellCase::workshops: name = "dashboard_workshop", symbol = false; break;
        case HeaderCellCase::listTasks: name = "checklist"; break;
        case HeaderCellCase::otherTasks: name = "network"; break;
        case HeaderCellCase::resources: name = "doc.plaintext"; break;
        case HeaderCellCase::unknown: break;
    }
    if (systemImage) *systemImage = symbol;
    return name;
}

// Sets the parts that depend on the kind: background, icon and title text. Called by configure and
// again on a trait change, which can come before there is an activity; then it does nothing.
void ProgramActivityHeaderCell::applyKindAppearance() {
    if (!activity_) return;
    const auto kind = activity_->taskType.kind();
    setBackgroundColor(kind == HeaderCellCase::calendarTasks ? platform::Color::clear()
                                                            : platform::SystemColor::secondarySystemGroupedBackground());
    bool symbol = true;
    const char* icon = iconName(kind, &symbol);
    AttributedTextHelpers::setTextWithImage(*title_, icon, false, activity_->title.value_or(""), symbol);
}

void ProgramActivityHeaderCell::configure(const ProgramLevelActivity& activity) {
    // Stored first, because applyKindAppearance reads the stored copy and not the argument.
    activity_ = activity;
    applyKindAppearance();
    const auto kind = activity.taskType.kind();
    // A required number wins over the kind. With 1 of 6 done the figure is made from both numbers
    // and the word is singular, as it follows the completed count and not the required one.
    if (activity.requiredForCompletion != 0) {
        fractionLabel_->setText(activityHeaderFormat(
            CompletedFormatKey, {std::to_string(activity.completedCount), std::to_string(activity.requiredForCompletion)}));
        fractionStatusLabel_->setText(activityHeaderCompleted(activity.completedCount));
        title_->setTextColor(activityHeaderCyan());
    } else if (kind == HeaderCellCase::otherTasks) {
        // Without a required number, other tasks count what is left: 5 in total with 2 completed
        // shows 3 and the plural word, and 4 completed shows 1 and the singular.
        const auto remaining = activity.totalCount - activity.completedCount;
        fractionLabel_->setText(std::to_string(remaining));
        fractionStatusLabel_->setText(activityHeaderText(remaining == 1 ? AvailableKey : AvailablePluralKey));
        title_->setTextColor(platform::SystemColor::secondaryLabel());
    } else if (kind == HeaderCellCase::calendarTasks) {
        title_->setTextColor(activityHeaderCyan());
        fractionLabel_->setText(std::to_string(activity.completedCount));
        fractionStatusLabel_->setText(activityHeaderCompleted(activity.completedCount));
    } else {
        // No figures of their own: emptied, so a reused header never shows another group's.
        title_->setTextColor(activityHeaderCyan());
        fractionLabel_->setText(std::nullopt);
        fractionStatusLabel_->setText(std::nullopt);
    }
}

void ProgramActivityHeaderCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridListCell::traitCollectionDidChange(previous);
    const auto category = activityHeaderTraits(*this).preferredContentSizeCategory;
    // The title's own adjustment comes after this one: the icon is sized by the font of the new size.
    title_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category));
    // Builds the title's text again, so the icon is made with the font just set. The other two
    // labels follow the new size by themselves.
    applyKindAppearance();
    // The comparison is strict: at AccessibilityLarge itself the figure and its word stay side by
    // side, and from the next size up they are stacked.
    progressStackView_->setAxis(category > platform::ContentSizeCategory::AccessibilityLarge ? platform::LayoutAxis::Vertical
                                                                                               : platform::LayoutAxis::Horizontal);
}

std::optional<std::string> ProgramActivityHeaderCell::accessibilityLabel() const {
    std::string figure;
    // Goes by the required number alone, not by the kind: with none, 5 in total and 2 completed
    // speaks 3 as available. With no activity yet the other branch speaks 0 and 0.
    if (activity_ && activity_->requiredForCompletion == 0) {
        figure = activityHeaderFormat(SpokenAvailableKey, {std::to_string(activity_->totalCount - activity_->completedCount)});
    } else {
        const std::int64_t completed = activity_ ? activity_->completedCount : 0;
        const std::int64_t required = activity_ ? activity_->requiredForCompletion : 0;
        figure = activityHeaderFormat(SpokenProgressKey, {std::to_string(completed), std::to_string(required)});
    }
    std::optional<std::string> title = activity_ ? activity_->title.value_or("") : std::string();
    std::string spoken;
    // Blank parts are left out before joining, so an activity without a title is spoken as the
    // figure alone, with no leading comma.
    for (const auto& part : StringListAdditions::nonBlankStrings({title, figure})) spoken += (spoken.empty() ? "" : ", ") + part;
    return spoken;
}

std::vector<std::string> ProgramActivityHeaderCell::accessibilityUserInputLabels() const {
    // The title alone, without the figure, so what a user has to say does not change as tasks are
    // completed.
    return {title_->text().value_or("")};
}

void ProgramActivityHeaderCell::describeInto(platform::DescribeNode& node) const {
    GridListCell::describeInto(node);
    if (auto text = title_->attributedText()) {
        // Stops at the first attachment, which is the icon. An attachment without an image gives
        // "icon=none", and a title without attachments adds no word.
        for (const auto& run : text->runs())
            if (run.attributes.attachment) {
                const auto& image = run.attributes.attachment->image;
                node.addWord("icon=" + (image ? image->name() : std::string("none")));
                break;
            }
    }
    if (progressStackView_->axis() == platform::LayoutAxis::Vertical) node.addWord("stacked");
}

platform::Size ProgramActivityHeaderCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

}  // namespace zova
