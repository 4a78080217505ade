#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace zova {

ProgramWrapperCell::ProgramWrapperCell() { declareOutlet("titleLabel", titleLabel_); }

void ProgramWrapperCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramWrapperCell>();
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        platform::LayoutConstraint::activate({title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                              content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 16),
                                              title->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                              content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 12)});
        build.outlet(cell, "titleLabel", title);
    });
}

void ProgramWrapperCell::configure(const ProgramMoreResources& resource) {
    if (auto title = titleLabel()) title->setText(resource.title);
}

std::optional<std::string> ProgramWrapperCell::accessibilityLabel() const {
    auto title = titleLabel();
    return title ? title->text() : std::nullopt;
}

platform::Size ProgramWrapperCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramWrapperCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    auto title = titleLabel();
    node.addWord("wrapper=" + platform::DescribeNode::quoted(title && title->text() ? *title->text() : std::string()));
}

}  // namespace zova
