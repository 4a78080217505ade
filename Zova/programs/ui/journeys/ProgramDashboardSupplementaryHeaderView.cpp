/*
 * Describes a section header as a registered layout with one title label, loads it, and prepares
 * it for use and reuse. registerLayout has to come before loadFromLayout. The layout fixes
 * position and colour, while awakeFromNib adds the font, wrapping and spoken role once the outlet
 * is connected. prepareForReuse then strips what one section set before the next takes the view.
 */
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

ProgramDashboardSupplementaryHeaderView::ProgramDashboardSupplementaryHeaderView()
    : ProgramDashboardSupplementaryHeaderView(platform::Rect{}) {}

// The name must equal the one the builder connects in registerLayout, or title() finds no label.
ProgramDashboardSupplementaryHeaderView::ProgramDashboardSupplementaryHeaderView(platform::Rect frame) : ReusableView(frame) {
    declareOutlet("title", title_);
}

void ProgramDashboardSupplementaryHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<ProgramDashboardSupplementaryHeaderView>(platform::Rect{0, 0, 335, 44});
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(title);
        // The insets leave the title 303 by 20 points in the starting frame of 335 by 44: 16 at
        // each side, 16 above and 8 below. With top and bottom both tied, a wrapped title makes
        // the header taller.
        platform::LayoutConstraint::activate({
            title->topAnchor().constraintEqualTo(header->topAnchor(), 16),
            title->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16),
            header->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 16),
            header->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 8),
        });
        build.outlet(header, "title", title);
    });
}

// Returns nullptr for an unregistered layout, an empty load or a last object of another type.
std::shared_ptr<ProgramDashboardSupplementaryHeaderView> ProgramDashboardSupplementaryHeaderView::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramDashboardSupplementaryHeaderView>(objects.back());
}

void ProgramDashboardSupplementaryHeaderView::awakeFromNib() {
    ReusableView::awakeFromNib();
    auto label = title();
    if (!label) return;
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
    label->setAdjustsFontForContentSizeCategory(true);
    // Added to the traits the label already has, since a plain assignment would drop them.
    label->setAccessibilityTraits(label->accessibilityTraits() | platform::AccessibilityTrait::Header);
    label->setNumberOfLines(0);
}

// The background is reset along with the title, so a colour given to the header for one section
// does not show up in another.
void ProgramDashboardSupplementaryHeaderView::prepareForReuse() {
    ReusableView::prepareForReuse();
    if (auto label = title()) label->setText(std::nullopt);
    setBackgroundColor(platform::Color::clear());
}

// The word is written even for a cleared title, as an empty quoted string; it is left out only
// when the label is not connected.
void ProgramDashboardSupplementaryHeaderView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    if (auto label = title()) node.addWord("title=" + platform::DescribeNode::quoted(label->text().value_or("")));
}

}  // namespace zova
