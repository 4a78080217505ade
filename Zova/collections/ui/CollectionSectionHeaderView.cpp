/*
 * Builds a collection section header in code as a named layout and keeps its parts in step with
 * its state and traits. The registered builder creates the views, constrains them and connects
 * them to the outlets by name; after loading, awakeFromNib sets up accessibility, text alignment
 * and the chevron. The owner then fills the header, sets the expanded flag and calls
 * updateChevron, since the setter by itself draws nothing. A trait change redoes alignment and
 * chevron from the stored flag. A tap runs from the one recogniser through titleTapped to the
 * handler set last.
 */
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"

#include <cmath>
#include <numbers>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

using platform::View;

CollectionSectionHeaderView::CollectionSectionHeaderView() {
    // These names are matched as strings with the build.outlet calls in registerLayout, so a
    // rename has to be made in both places; the compiler does not notice a mismatch.
    declareOutlet("sectionTitleView", sectionTitleView_);
    declareOutlet("sectionTitleLabel", sectionTitleLabel_);
    declareOutlet("chevronImageView", chevronImageView_);
    declareOutlet("sectionDescriptionView", sectionDescriptionView_);
    declareOutlet("completionCriteriaLabel", completionCriteriaLabel_);
}

void CollectionSectionHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<CollectionSectionHeaderView>();
        auto content = header->contentView();
        content->setBackgroundColor(platform::SystemColor::systemBackground());

        // The title and its chevron side by side, the chevron just after the text.
        auto titleView = build.make<View>();
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Lower than the chevron's 800, so in a row too narrow for both the title gives way. With
        // no line limit it wraps onto more lines while the chevron keeps its size.
        title->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        titleView->addSubview(title);
        auto chevron = build.make<platform::ImageView>();
        // As tall as its symbol, which grows with the text size, and square, so that the turned
        // chevron keeps clear of the title.
        chevron->setContentMode(platform::ContentMode::Center);
        chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
        chevron->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        chevron->setContentCompressionResistancePriority(800, platform::LayoutAxis::Horizontal);
        titleView->addSubview(chevron);
        // The trailing edge is a minimum, not an equality, so spare width gathers after the
        // chevron instead of pulling it away from the title. In a header 320 wide with a 20-point
        // chevron, the title gets at most 320 - 16 - 8 - 20 - 16 = 260. The two vertical minimums
        // make the title area grow when the chevron is taller than the title's line and its
        // margins.
        platform::LayoutConstraint::activate(
            {title->leadingAnchor().constraintEqualTo(titleView->leadingAnchor(), 16),
             title->topAnchor().constraintEqualTo(titleView->topAnchor(), 16),
             titleView->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 4),
             chevron->leadingAnchor().constraintEqualTo(title->trailingAnchor(), 8),
             chevron->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
             chevron->widthAnchor().constraintEqualTo(chevron->heightAnchor()),
             chevron->topAnchor().constraintGreaterThanOrEqualTo(titleView->topAnchor()),
             titleView->bottomAnchor().constraintGreaterThanOrEqualTo(chevron->bottomAnchor()),
             titleView->trailingAnchor().constraintGreaterThanOrEqualTo(chevron->trailingAnchor(), 16)});

        auto descriptionView = build.make<View>();
        auto criteria = build.make<platform::Label>();
        criteria->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        criteria->setAdjustsFontForContentSizeCategory(true);
        criteria->setTextColor(platform::SystemColor::secondaryLabel());
        criteria->setNumberOfLines(0);
        criteria->setTranslatesAutoresizingMaskIntoConstraints(false);
        descriptionView->addSubview(criteria);
        // The top constant is 0 because the title area already ends 4 points below the title. When
        // this area is hidden, those 4 points remain as the bottom margin.
        platform::LayoutConstraint::activate(
            {criteria->leadingAnchor().constraintEqualTo(descriptionView->leadingAnchor(), 16),
             descriptionView->trailingAnchor().constraintEqualTo(criteria->trailingAnchor(), 16),
             criteria->topAnchor().constraintEqualTo(descriptionView->topAnchor(), 0),
             descriptionView->bottomAnchor().constraintEqualTo(criteria->bottomAnchor(), 8)});

        // Hiding the requirement area closes its room.
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{titleView, descriptionView});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        // Pinning all four edges lets the content view take its height from the stack, which is
        // what systemLayoutSizeFitting measures.
        platform::LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
                                              content->trailingAnchor().constraintEqualTo(stack->trailingAnchor()),
                                              stack->topAnchor().constraintEqualTo(content->topAnchor()),
                                              content->bottomAnchor().constraintEqualTo(stack->bottomAnchor())});

        // The outlets do not own these views; they stay alive through their superviews, so a view
        // taken out of the tree can turn its outlet null. That is why the methods below test each
        // one before use.
        build.outlet(header, "sectionTitleView", titleView);
        build.outlet(header, "sectionTitleLabel", title);
        build.outlet(header, "chevronImageView", chevron);
        build.outlet(header, "sectionDescriptionView", descriptionView);
        build.outlet(header, "completionCriteriaLabel", criteria);
    });
}

std::shared_ptr<CollectionSectionHeaderView> CollectionSectionHeaderView::make() {
    // Registers just when the name is absent, so a layout already registered under it is left in
    // place.
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    // A layout can hold several top-level objects; the first one of this class is returned, and
    // null if there is none.
    for (auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto header = std::dynamic_pointer_cast<CollectionSectionHeaderView>(object)) return header;
    return nullptr;
}

void CollectionSectionHeaderView::awakeFromNib() {
    // The header must not be an element itself, since an accessibility element hides its subviews
    // from the screen reader and the title area would become unreachable.
    setIsAccessibilityElement(false);
    if (auto titleView = sectionTitleView()) {
        titleView->setIsAccessibilityElement(true);
        // The flags are combined with those already set, so other traits survive; the requirement
        // label below loses Header and nothing else.
        titleView->setAccessibilityTraits(titleView->accessibilityTraits() | platform::AccessibilityTrait::Header |
                                          platform::AccessibilityTrait::Button);
    }
    if (auto criteria = completionCriteriaLabel())
        criteria->setAccessibilityTraits(criteria->accessibilityTraits() & ~platform::AccessibilityTrait::Header);
    // Gives the header a correct look from the start, without waiting for a first trait change.
    alignCompletionCriteria();
    updateChevron();
}

void CollectionSectionHeaderView::alignCompletionCriteria() {
    auto criteria = completionCriteriaLabel();
    if (!criteria) return;
    bool regular = traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
    // Natural follows the text's language direction, so compact widths need no case of their own
    // for right to left.
    criteria->setTextAlignment(regular ? platform::TextAlignment::Center : platform::TextAlignment::Natural);
}

platform::SymbolConfiguration CollectionSectionHeaderView::chevronConfiguration(const platform::TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    // Gives the symbol a definite text size when the traits carry none: Unspecified becomes Large,
    // which is not an accessibility size, so the scale is Medium.
    if (category == platform::ContentSizeCategory::Unspecified) category = platform::ContentSizeCategory::Large;
    auto scale = platform::isAccessibilityCategory(category) ? platform::SymbolConfiguration::Scale::Large
                                                              : platform::SymbolConfiguration::Scale::Medium;
    return platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Body, scale, category);
}

void CollectionSectionHeaderView::updateChevron() {
    auto chevron = chevronImageView();
    if (!chevron) return;
    const auto& traits = traitCollection();
    // A display scale of 0 cannot size an image, so 2 takes its place; a scale of 3 is passed on
    // as it is.
    double scale = traits.displayScale > 0 ? traits.displayScale : 2;
    chevron->setImage(platform::systemImageNamed(ChevronSymbolName, chevronConfiguration(traits), scale));
    chevron->setTintColor(NUVColorAdditions::globalTintColor());
    if (!expanded_) {
        // Clears the turn left from an expanded state, which a reused header may still carry.
        chevron->setTransform(platform::AffineTransform::identity());
        return;
    }
    // A quarter turn towards the reading direction's down: forward is mirrored right to left. The
    // header's own direction: on a trait change its subviews hear theirs only after it.
    bool rightToLeft = effectiveLayoutDirection() == platform::TraitLayoutDirection::RightToLeft;
    // With y growing downwards, a positive angle turns clockwise: a chevron pointing right ends up
    // pointing down after +pi/2, and a mirrored one pointing left does so after -pi/2. The angle
    // replaces the old transform, so repeated calls do not add up.
    chevron->setTransform(platform::AffineTransform::makeRotation(rightToLeft ? -std::numbers::pi / 2 : std::numbers::pi / 2));
}

void CollectionSectionHeaderView::setTitleTapHandler(std::function<void(CollectionSectionHeaderView&)> handler) {
    // Stored before the early return, so a refill swaps the handler even though the recogniser is
    // already attached. If the title area is missing, titleTap_ stays null and a later call tries
    // again.
    titleTapHandler_ = std::move(handler);
    auto titleView = sectionTitleView();
    if (titleTap_ || !titleView) return;
    // The header owns the recogniser, which owns this action; a strong capture would keep the
    // header alive through itself.
    std::weak_ptr<platform::Object> weak = weak_from_this();
    titleTap_ = platform::GestureRecognizer::make<platform::TapGesture>(
        nullptr, platform::Action("sectionTitleTapped", [weak](platform::Object*, const platform::Event*) {
            if (auto self = std::static_pointer_cast<CollectionSectionHeaderView>(weak.lock())) self->titleTapped();
        }));
    titleView->addGestureRecognizer(titleTap_);
}

void CollectionSectionHeaderView::titleTapped() {
    if (!titleTapHandler_) return;
    // The handler may reload the list, which can refill this same header and replace
    // titleTapHandler_ while it is still running. The copy keeps the running closure and its
    // captures alive until it returns.
    auto handler = titleTapHandler_;
    handler(*this);
}

void CollectionSectionHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListHeaderFooterView::traitCollectionDidChange(previous);
    // Alignment depends on the size class, the chevron on text size, display scale and direction,
    // so both are redone whatever changed.
    alignCompletionCriteria();
    updateChevron();
}

platform::Size CollectionSectionHeaderView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                    float verticalPriority) {
    // The constraints live in the content view, so that is what gets measured. With a title 22
    // high, a requirement text 16 high and a chevron no taller than the title, the height is 16 +
    // 22 + 4 + 16 + 8 = 66, or 42 when collapsed.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
