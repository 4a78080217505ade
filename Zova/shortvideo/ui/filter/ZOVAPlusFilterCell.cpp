/*
 * Builds and styles the tile that shows one filter option, and keeps two marks on it: chosen,
 * shown by the border, and disabled, shown by the content's opacity. The registered layout creates
 * the cell and its label, the outlet ties the label to the cell, and awakeFromNib then adds
 * colours, font and accessibility. The cell decides nothing about choices: the sheet sets both
 * marks and reads them back to refuse a tap or to light a tile again. The same layout also serves
 * the sheet for measuring, through loadFromLayout and systemLayoutSizeFitting.
 */
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

constexpr double FilterCellCornerRadius = 6;
constexpr double FilterCellBorderWidth = 1;
// The margins go on both sides, so a tile is 24 points wider and 20 points higher than its title.
constexpr double FilterCellHorizontalMargin = 12;
constexpr double FilterCellVerticalMargin = 10;

}  // namespace

ZOVAPlusFilterCell::ZOVAPlusFilterCell() : ZOVAPlusFilterCell(platform::Rect{}) {}

ZOVAPlusFilterCell::ZOVAPlusFilterCell(platform::Rect frame) : GridCell(frame) {
    // The name must equal the one given to build.outlet in registerLayout; otherwise the title
    // stays unset and the cell has no text or label.
    declareOutlet("zovaPlusFilterTitle", zovaPlusFilterTitle_);
}

void ZOVAPlusFilterCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ZOVAPlusFilterCell>(platform::Rect{0, 0, 160, 44});
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        // No line limit: a long option wraps and makes the tile higher instead of being cut.
        title->setNumberOfLines(0);
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        // The trailing and bottom ties run from the content to the title, which lets the margins
        // stay positive. With all four edges tied, the content's height follows from the title's.
        platform::LayoutConstraint::activate(
            {title->topAnchor().constraintEqualTo(content->topAnchor(), FilterCellVerticalMargin),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), FilterCellHorizontalMargin),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), FilterCellHorizontalMargin),
             content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), FilterCellVerticalMargin)});
        build.outlet(cell, "zovaPlusFilterTitle", title);
    });
}

std::shared_ptr<ZOVAPlusFilterCell> ZOVAPlusFilterCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // Asked first, so an unregistered layout gives null and the caller can fall back to an
    // estimate.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ZOVAPlusFilterCell>(objects.back());
}

// Runs once the outlets are connected, which is why the title can be styled here and not in the
// constructor.
void ZOVAPlusFilterCell::awakeFromNib() {
    GridCell::awakeFromNib();
    auto content = contentView();
    content->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    content->layer()->setCornerRadius(FilterCellCornerRadius);
    content->setClipsToBounds(true);
    content->layer()->setBorderWidth(FilterCellBorderWidth);
    // The border has its full width from the start and is merely clear, so choosing the option
    // changes a colour and no measure.
    content->layer()->setBorderColor(platform::Color::clear());
    if (auto title = zovaPlusFilterTitle()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Regular, true,
                                                     ViewHelpers::contentSizeCategory(*this)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    // The cell speaks as one button, with the title's text as its label, instead of leaving the
    // title as an element of its own. The trait is added to those the base cell already has.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

// Separate from the grid's own selection: the sheet keeps the two in step.
void ZOVAPlusFilterCell::setIsFilterSelected(bool selected) {
    isFilterSelected_ = selected;
    updateBorder();
}

// Dims the content but does not stop taps; didSelectOption in the sheet asks isFilterDisabled and
// lets the tap go.
void ZOVAPlusFilterCell::showDisabled(bool disabled) {
    isFilterDisabled_ = disabled;
    contentView()->setAlpha(disabled ? DisabledAlpha : 1.0);
}

// Asks for the tint colour at each call, so a later call takes up a changed tint.
void ZOVAPlusFilterCell::updateBorder() {
    auto layer = contentView()->layer();
    layer->setBorderWidth(FilterCellBorderWidth);
    layer->setBorderColor(isFilterSelected_ ? NUVColorAdditions::globalTintColor() : platform::Color::clear());
}

// Goes straight to the content view, where the title's constraints are. At a fixed width the
// height is the wrapped title plus 20 points.
platform::Size ZOVAPlusFilterCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Null when the title is gone or has no text.
std::optional<std::string> ZOVAPlusFilterCell::accessibilityLabel() const {
    auto title = zovaPlusFilterTitle_.lock();
    return title ? title->text() : std::nullopt;
}

// Adds the marks as words after the base cell's, for example "option: Grocery" and "chosen"; an
// unmarked tile adds the option alone.
void ZOVAPlusFilterCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = zovaPlusFilterTitle_.lock(); title && title->text()) node.addWord("option: " + *title->text());
    if (isFilterSelected_) node.addWord("chosen");
    if (isFilterDisabled_) node.addWord("dimmed");
}

}  // namespace zova
