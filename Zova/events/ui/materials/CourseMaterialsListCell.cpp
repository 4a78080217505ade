/*
 * Builds the row's views in code under a layout name, so that loading that layout gives a cell
 * whose weak outlets point at views the content view holds. The code that fills the table writes
 * through those outlets, and reuse puts the row back to its blank state. The spoken text and the
 * test description are worked out from the labels and the dot whenever they are asked for, so they
 * follow what is visible at that moment. The arrangement of the two texts depends on the text size
 * category, applied on waking and again after each trait change.
 */
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"

#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double MaterialsDotSide = 8;
constexpr double MaterialsSideInset = 16;

std::shared_ptr<platform::Label> materialsRowLabel(platform::LayoutBuilder& build, platform::TextStyle style, const platform::Color& color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    // Zero means no line limit: a long title wraps and makes the row taller, as the row's height
    // comes from the texts plus 14 points above and below.
    label->setNumberOfLines(0);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

void buildMaterialsRow(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<CourseMaterialsListCell>();
    cell->setFrame({0, 0, 375, 52});
    auto content = cell->contentView();

    auto dot = build.make<platform::ImageView>();
    // The system red stands in when the named colour can't be found.
    dot->setBackgroundColor(platform::Color::named("StatusRed").value_or(platform::SystemColor::systemRed()));
    // Half of the 8 point side, a radius of 4, turns the square into a circle.
    dot->layer()->setCornerRadius(MaterialsDotSide / 2);
    dot->setTranslatesAutoresizingMaskIntoConstraints(false);
    dot->setHidden(true);

    auto title = materialsRowLabel(build, platform::TextStyle::Body, platform::SystemColor::label());
    // Hugging of 200 against 750 for the progress makes the title take the spare width, which
    // keeps the progress at its own text width by the trailing edge.
    title->setContentHuggingPriority(200, platform::LayoutAxis::Horizontal);
    auto detail = materialsRowLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
    detail->setTextAlignment(platform::TextAlignment::Right);
    detail->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
    // With a high resistance to being squeezed, the short progress text stays whole and a long
    // title wraps instead.
    detail->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);

    auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, detail});
    texts->setSpacing(12);
    texts->setAlignment(platform::StackView::Alignment::Center);
    texts->setTranslatesAutoresizingMaskIntoConstraints(false);

    // Both views must be in the content view before the constraints are activated, because
    // constraints need a common ancestor.
    content->addSubview(dot);
    content->addSubview(texts);
    // The texts start at 16 + 8 + 10 = 34 points and end at the layout margin. The dot is centred
    // on the title rather than on the stack, so it stays beside the title when the progress moves
    // below.
    auto margins = content->layoutMarginsGuide();
    // The dot keeps its column whether shown or not, so titles line up across rows.
    platform::LayoutConstraint::activate({
        dot->leadingAnchor().constraintEqualTo(content->leadingAnchor(), MaterialsSideInset),
        dot->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
        dot->widthAnchor().constraintEqualToConstant(MaterialsDotSide),
        dot->heightAnchor().constraintEqualToConstant(MaterialsDotSide),
        texts->leadingAnchor().constraintEqualTo(dot->trailingAnchor(), 10),
        margins->trailingAnchor().constraintEqualTo(texts->trailingAnchor()),
        texts->topAnchor().constraintEqualTo(content->topAnchor(), 14),
        content->bottomAnchor().constraintEqualTo(texts->bottomAnchor(), 14),
    });

    // These names must match the ones declared in the constructor, letter for letter.
    build.outlet(cell, "redDotView", dot);
    build.outlet(cell, "prerequisitesLabel", title);
    build.outlet(cell, "detailLabel", detail);
    build.outlet(cell, "textsStackView", texts);
}

// A missing or hidden label counts as having no text, so neither the spoken text nor the
// description mentions it.
std::optional<std::string> materialsLabelText(const std::shared_ptr<platform::Label>& label) {
    return label && !label->isHidden() ? label->text() : std::nullopt;
}

}  // namespace

CourseMaterialsListCell::CourseMaterialsListCell() : ListCell(Style::Default) {
    declareOutlet("redDotView", redDotView_);
    declareOutlet("prerequisitesLabel", prerequisitesLabel_);
    declareOutlet("detailLabel", detailLabel_);
    declareOutlet("textsStackView", textsStackView_);
}

void CourseMaterialsListCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildMaterialsRow); }

// Null when the layout is not registered, when it yields no objects or when its last top-level
// object is of another class.
std::shared_ptr<CourseMaterialsListCell> CourseMaterialsListCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CourseMaterialsListCell>(objects.back());
}

void CourseMaterialsListCell::awakeFromNib() {
    ListCell::awakeFromNib();
    // Set once here, since reuse only hides the dot and leaves its label alone.
    if (auto dot = redDotView()) dot->setAccessibilityLabel(NUVLocalization::sharedLocalizer().localizedValueForKey(WorkToDoKey));
    // The row is a single accessibility element, which is why it has to answer one joined text for
    // its parts.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    applyAdaptiveLayout();
}

void CourseMaterialsListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    applyAdaptiveLayout();
}

void CourseMaterialsListCell::applyAdaptiveLayout() {
    // At accessibility sizes the progress goes under the title rather than over it.
    const bool stacked = platform::isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    if (auto texts = textsStackView_.lock()) {
        texts->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        // Fill gives both stacked texts the full width to wrap in; side by side they are centred
        // on each other.
        texts->setAlignment(stacked ? platform::StackView::Alignment::Fill : platform::StackView::Alignment::Center);
        texts->setSpacing(stacked ? 4 : 12);
    }
    if (auto detail = detailLabel()) detail->setTextAlignment(stacked ? platform::TextAlignment::Natural : platform::TextAlignment::Right);
}

// Clears whatever filling may have set, the dimming included; otherwise a row reused for another
// kind could show the old dot, texts or faded look.
void CourseMaterialsListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    courseMaterialType.reset();
    for (const auto& label : {prerequisitesLabel(), detailLabel()})
        if (label) label->setText(std::nullopt);
    if (auto dot = redDotView()) dot->setHidden(true);
    contentView()->setAlpha(1);
}

std::optional<std::string> CourseMaterialsListCell::accessibilityLabel() const {
    auto dot = redDotView();
    // Blank and absent parts are dropped before joining, so no stray commas appear: "Quizzes" and
    // "1 of 2" with a hidden dot give "Quizzes, 1 of 2". A blank row answers an empty string, not
    // an absent one.
    const auto parts = StringListAdditions::nonBlankStrings({
        materialsLabelText(prerequisitesLabel()),
        materialsLabelText(detailLabel()),
        dot && !dot->isHidden() ? dot->accessibilityLabel() : std::nullopt,
    });
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

platform::Size CourseMaterialsListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                               float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void CourseMaterialsListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = materialsLabelText(prerequisitesLabel())) node.addWord("kind=" + platform::DescribeNode::quoted(*title));
    if (auto detail = materialsLabelText(detailLabel())) node.addWord("progress=" + platform::DescribeNode::quoted(*detail));
    if (auto dot = redDotView(); dot && !dot->isHidden()) node.addWord("dot");
    // Any alpha below 1 counts as dimmed, whatever the exact value.
    if (contentView()->alpha() < 1) node.addWord("dimmed");
}

}  // namespace zova
