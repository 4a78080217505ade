/*
 * Builds the month header row as a registered layout and hands out finished cells from it. The
 * constructor declares two outlet names, and the registered builder makes the badge and label,
 * constrains them and connects them under those same names. registerLayout has to run before
 * loadFromLayout, which otherwise returns null. The cell holds both views weakly, so the view tree
 * they are added to is what keeps them alive.
 */
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"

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

namespace zova {

// The names must match those passed to build.outlet in registerLayout, or monthLabel() and
// circularNumberView() have nothing to return.
NUVEventSectionHeaderCell::NUVEventSectionHeaderCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("circularNumberView", circularNumberView_);
    declareOutlet("monthLabel", monthLabel_);
}

void NUVEventSectionHeaderCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVEventSectionHeaderCell>();
        cell->setFrame({0, 0, 375, RowHeight});
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();
        content->setBackgroundColor(platform::SystemColor::secondarySystemBackground());

        auto badge = build.make<platform::View>();
        badge->setBackgroundColor(NUVColorAdditions::globalTintColor());
        // Half the side turns the square into a circle: 12 / 2 gives a radius of 6.
        badge->layer()->setCornerRadius(BadgeSize / 2);
        badge->layer()->setMasksToBounds(true);
        badge->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto month = build.make<platform::Label>();
        month->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        month->setAdjustsFontForContentSizeCategory(true);
        month->setTextColor(platform::SystemColor::label());
        month->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(badge);
        content->addSubview(month);
        // Both views must already be in the content view here, since the constraints tie them to
        // its anchors.
        platform::LayoutConstraint::activate({
            badge->widthAnchor().constraintEqualToConstant(BadgeSize),
            badge->heightAnchor().constraintEqualToConstant(BadgeSize),
            badge->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            badge->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            month->leadingAnchor().constraintEqualTo(badge->trailingAnchor(), 10),
            month->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            month->trailingAnchor().constraintLessThanOrEqualTo(content->trailingAnchor(), -16),
        });
        build.outlet(cell, "circularNumberView", badge);
        build.outlet(cell, "monthLabel", month);
    });
}

// Gives null when the layout is not registered, when the load makes no objects, or when the last
// object is not this cell type.
std::shared_ptr<NUVEventSectionHeaderCell> NUVEventSectionHeaderCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVEventSectionHeaderCell>(objects.back());
}

// Adds the month text to the base description; a label without text is written as an empty quoted
// string, and no word is added without a label.
void NUVEventSectionHeaderCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto month = monthLabel()) node.addWord("month=" + platform::DescribeNode::quoted(month->text().value_or("")));
}

}  // namespace zova
