/*
 * Defines a grid cell with a centred label, along with the layout that builds it. registerLayout
 * gives the toolkit a builder that creates the cell, pins the label and connects three outlets;
 * awakeFromNib then prepares the label for wrapping and accessibility.
 */
#include "Zova/kit/NoItemCollectionViewCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

NoItemCollectionViewCell::NoItemCollectionViewCell() : NoItemCollectionViewCell(platform::Rect{}) {}

NoItemCollectionViewCell::NoItemCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // These names must match the ones connected in registerLayout.
    declareOutlet("noItemDescriptionLabel", noItemDescriptionLabel_);
    declareOutlet("labelTopConstraint", labelTopConstraint_);
    declareOutlet("labelBottomConstraint", labelBottomConstraint_);
}

void NoItemCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double margin = 16;
        auto cell = build.makeTopLevel<NoItemCollectionViewCell>(platform::Rect{0, 0, 320, 60});
        auto content = cell->contentView();
        auto label = build.make<platform::Label>();
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        label->setTextColor(platform::SystemColor::secondaryLabel());
        label->setTextAlignment(platform::TextAlignment::Center);
        // Otherwise the label's autoresizing mask would add constraints that compete with those
        // below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(label);
        auto top = label->topAnchor().constraintEqualTo(content->topAnchor(), margin);
        // Written from the content to the label so that the constant is a positive inset, like the
        // top one. At the initial width of 320, the side margins leave 288 for the text.
        auto bottom = content->bottomAnchor().constraintEqualTo(label->bottomAnchor(), margin);
        platform::LayoutConstraint::activate({top, bottom,
                                              label->leadingAnchor().constraintEqualTo(content->leadingAnchor(), margin),
                                              content->trailingAnchor().constraintEqualTo(label->trailingAnchor(), margin)});
        build.outlet(cell, "noItemDescriptionLabel", label);
        // Both vertical constraints become outlets so that users of the cell can change its
        // margins.
        build.outlet(cell, "labelTopConstraint", top);
        build.outlet(cell, "labelBottomConstraint", bottom);
    });
}

void NoItemCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    auto label = noItemDescriptionLabel();
    // The outlet is weak and may be unset.
    if (!label) return;
    label->setIsAccessibilityElement(true);
    label->setAdjustsFontForContentSizeCategory(true);
    // Zero means no limit on lines.
    label->setNumberOfLines(0);
}

platform::Size NoItemCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
