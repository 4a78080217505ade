/*
 * Builds a table row in code, with a wrapping title on the left and a count pill on the right, and
 * registers it as a named layout. registerLayout has to run before loadFromLayout can find that
 * name. The builder binds both labels to the outlets declared in the constructor, and the
 * accessors then lock those weak references, so they give null once the labels are gone.
 */
#include "Zova/events/ui/coursedetail/NUVTrainingCourseCell.hpp"

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/cells/EventCellLayout.hpp"

namespace zova {

NUVTrainingCourseCell::NUVTrainingCourseCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("count", count_);
}

void NUVTrainingCourseCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVTrainingCourseCell>();
        cell->setFrame({0, 0, 375, RowHeight});
        cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
        auto content = cell->contentView();

        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        // Zero lifts the line limit, so a long title wraps and makes the row taller.
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);

        // A tinted pill: the number stays readable at any text size.
        auto count = build.make<platform::Label>();
        count->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        count->setAdjustsFontForContentSizeCategory(true);
        count->setTextColor(platform::Color::white());
        count->setBackgroundColor(NUVColorAdditions::globalTintColor());
        count->setTextAlignment(platform::TextAlignment::Center);
        // Half the fixed height of 22, which rounds the ends fully; at the minimum width of 28 a
        // straight stretch of 6 remains between them.
        count->layer()->setCornerRadius(11);
        count->setClipsToBounds(true);
        // The title sets no priorities of its own, so at 751 the pill keeps its natural width and
        // a long title wraps instead.
        count->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
        count->setContentCompressionResistancePriority(751, platform::LayoutAxis::Horizontal);
        count->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Nothing in this class shows the pill again, so the code that sets the number must also
        // unhide it.
        count->setHidden(true);
        content->addSubview(title);
        content->addSubview(count);

        // The title is pinned 14 from top and bottom and so drives the height: a row of 52 leaves
        // it 24. Across, a content view 360 wide with the pill at 28 leaves the title at most 360
        // - 16 - 8 - 28 - 8 = 300.
        platform::LayoutConstraint::activate({
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            title->topAnchor().constraintEqualTo(content->topAnchor(), 14),
            content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 14),
            count->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(count->trailingAnchor(), 8),
            count->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            count->heightAnchor().constraintEqualToConstant(22),
            count->widthAnchor().constraintGreaterThanOrEqualToConstant(28),
        });
        // The names must match those declared in the constructor.
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "count", count);
    });
}

std::shared_ptr<NUVTrainingCourseCell> NUVTrainingCourseCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    return loadEventCellLayout<NUVTrainingCourseCell>(LayoutName, owner);
}

// Measures the content view alone, where the title's constraints decide the height.
platform::Size NUVTrainingCourseCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void NUVTrainingCourseCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (courseMaterialType) node.addWord("kind=" + coursematerial::rawValue(*courseMaterialType));
}

}  // namespace zova
