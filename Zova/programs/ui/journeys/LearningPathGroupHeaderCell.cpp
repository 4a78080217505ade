/*
 * Builds a section's title row in code and restyles it when its traits or width change.
 * registerLayout stores a builder that makes the cell, pins a stack holding the title and connects
 * the parts to outlets by name; the constructor declares the same names, so the two lists must
 * agree. Once awakened, the cell runs applyStyle for background, font and line count, and again on
 * each trait change. Layout passes call it only when the width differs from the one last styled.
 * The outlets are held weakly, so code that uses the title checks it for null first.
 */
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

constexpr double groupHeaderSideInset = 20;
constexpr double groupHeaderTopInset = 20;
// With the top inset this takes 28 of the layout's initial 56 points, leaving 28 for the title.
constexpr double groupHeaderBottomInset = 8;

// Called by each constructor; the contains check makes it do its work once.
void registerGroupHeaderClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("LearningPathGroupHeaderCell")) registry.registerClass("LearningPathGroupHeaderCell", "GridCell");
}

}  // namespace

LearningPathGroupHeaderCell::LearningPathGroupHeaderCell() : LearningPathGroupHeaderCell(platform::Rect{}) {}

LearningPathGroupHeaderCell::LearningPathGroupHeaderCell(platform::Rect frame) : GridCell(frame) {
    registerGroupHeaderClass();
    // These strings are the keys that registerLayout connects by, so a name changed here must be
    // changed there as well.
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("stackViewTrailingContraint", stackViewTrailingContraint_);
    declareOutlet("stackViewLeadingConstraint", stackViewLeadingConstraint_);
    declareOutlet("titleLabel", titleLabel_);
}

void LearningPathGroupHeaderCell::registerLayout() {
    if (platform::LayoutResource::exists(LayoutName)) return;
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<LearningPathGroupHeaderCell>(platform::Rect{0, 0, 375, 56});
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setNumberOfLines(1);
        title->setTextColor(platform::SystemColor::label());
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        auto leading = stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), groupHeaderSideInset);
        // Written from the content's edge to the stack's, so the constant is positive like the
        // leading one. At 375 points wide the stack gets 375 - 20 - 20 = 335.
        auto trailing = content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), groupHeaderSideInset);
        // A row held at a smaller height lets the title overflow rather than breaking the stack.
        auto bottom = content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), groupHeaderBottomInset);
        bottom->setPriority(999);
        platform::LayoutConstraint::activate(
            {leading, trailing, stack->topAnchor().constraintEqualTo(content->topAnchor(), groupHeaderTopInset), bottom});
        build.outlet(cell, "titleStackView", stack);
        build.outlet(cell, "stackViewTrailingContraint", trailing);
        build.outlet(cell, "stackViewLeadingConstraint", leading);
        build.outlet(cell, "titleLabel", title);
    });
}

void LearningPathGroupHeaderCell::awakeFromNib() {
    GridCell::awakeFromNib();
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true,
                                                     ViewHelpers::contentSizeCategory(*this)));
        // Or-ing keeps the traits the label already has.
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
        title->setAdjustsFontForContentSizeCategory(true);
    }
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Header);
    applyStyle();
}

void LearningPathGroupHeaderCell::applyStyle() {
    const auto traits = traitCollection();
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    const auto system = platform::SystemColor::systemBackground();
    // At regular width a missing named colour falls back to the system background.
    setBackgroundColor(regular ? platform::Color::named("Cell Content Background").value_or(system) : system);
    // The background is already set by now, so a cell without its title still gets it.
    auto title = titleLabel();
    if (!title) return;
    const auto category = ViewHelpers::contentSizeCategory(*this);
    title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true, category));
    const double width = bounds().width();
    // Recorded only when there is a title to style; until then it stays at -1 and each layout pass
    // tries again.
    styledWidth_ = width;
    // One step above extra large gives four lines at 375 points but one line at 376, where only
    // the accessibility sizes count as large.
    const bool large = width <= NarrowWidth ? category > platform::ContentSizeCategory::ExtraLarge
                                            : platform::isAccessibilityCategory(category);
    title->setNumberOfLines(large ? LargeTextLines : 1);
}

void LearningPathGroupHeaderCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    applyStyle();
}

// applyStyle records the width it used, so a further pass at the same width doesn't style again
// and the two can't call each other endlessly.
void LearningPathGroupHeaderCell::layoutSubviews() {
    GridCell::layoutSubviews();
    // The line rule depends on the row's width, which is known only once the list placed it.
    if (bounds().width() != styledWidth_) applyStyle();
}

void LearningPathGroupHeaderCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    auto title = titleLabel();
    // A missing title or text is written as an empty quoted string, so the word is present either
    // way.
    node.addWord("group=" + platform::DescribeNode::quoted(title ? title->text().value_or(std::string()) : std::string()));
}

}  // namespace zova
