/*
 * Lays out two labels side by side in a cell and ties them to its outlets. Registration files a
 * builder under the layout name, and loading by that name yields the finished cell, so
 * registration has to come first. The outlet names are the link between the two: the constructor
 * declares them and the builder connects them. Measuring goes to the content view, where the
 * constraints live.
 */
#include "Zova/programs/cells/ProgramsTaskListCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

ProgramsTaskListCell::ProgramsTaskListCell() : ProgramsTaskListCell(platform::Rect{}) {}

// The outlet names are matched as strings with those registerLayout connects, so a rename has to
// be made in both places. The members are weak pointers, so their getters give null until a layout
// is connected.
ProgramsTaskListCell::ProgramsTaskListCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("fractionLabel", fractionLabel_);
}

void ProgramsTaskListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramsTaskListCell>(platform::Rect{0, 0, 343, 44});
        auto content = cell->contentView();

        auto title = build.make<platform::Label>();
        // Zero lifts the line limit, so a long title grows downwards and the cell's height follows
        // it through the bottom constraint.
        title->setNumberOfLines(0);
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        // Both priorities lie below the fraction's 760 and 780: spare width goes to the title, and
        // when width is short the title gives way first.
        title->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        title->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // The fraction keeps its whole width; the title wraps beside it.
        auto fraction = build.make<platform::Label>();
        fraction->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        fraction->setAdjustsFontForContentSizeCategory(true);
        fraction->setTextColor(platform::SystemColor::secondaryLabel());
        fraction->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        fraction->setContentCompressionResistancePriority(780, platform::LayoutAxis::Horizontal);
        fraction->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(fraction);

        // One below the required 1000, so this constraint yields instead of conflicting when a
        // height is imposed from outside or the fraction reaches lower than the title.
        auto bottom = content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 10);
        bottom->setPriority(999);
        // The horizontal gaps take 16 + 12 + 16 = 44 points: in a 343 point row, a fraction 30
        // points wide leaves 269 for the title. The shared first baseline keeps the fraction
        // beside the title's first line when the title wraps.
        platform::LayoutConstraint::activate({
            title->topAnchor().constraintEqualTo(content->topAnchor(), 10),
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            fraction->leadingAnchor().constraintEqualTo(title->trailingAnchor(), 12),
            content->trailingAnchor().constraintEqualTo(fraction->trailingAnchor(), 16),
            fraction->firstBaselineAnchor().constraintEqualTo(title->firstBaselineAnchor()),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(fraction->bottomAnchor(), 10),
            bottom,
        });

        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "fractionLabel", fraction);
    });
}

std::shared_ptr<ProgramsTaskListCell> ProgramsTaskListCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // An unregistered layout gives null here, before any load is tried.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken from the end of the loaded objects; an object of another type there gives
    // null as well.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramsTaskListCell>(objects.back());
}

platform::Size ProgramsTaskListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramsTaskListCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // A label that is not connected or has no text adds no word, so the text is dereferenced only
    // when present.
    if (auto title = titleLabel(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto fraction = fractionLabel(); fraction && fraction->text()) node.addWord("fraction: " + *fraction->text());
}

}  // namespace zova
