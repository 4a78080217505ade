/*
 * Builds the empty-list row in code and registers it as a layout under the cell's own layout name.
 * The constructor declares two named outlets, the layout's builder fills them by those names, and
 * a list then reaches the labels through the accessors. Measuring is passed to the content view,
 * and the describe output reads whatever the labels hold at that moment.
 */
#include "Zova/collections/ui/NoResultCell.hpp"

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

NoResultCell::NoResultCell() : ListCell(Style::Default, ReuseIdentifier) {
    // These names must match the ones connected in registerLayout, since the link is made by
    // string.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subTitleLabel", subTitleLabel_);
}

void NoResultCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NoResultCell>();
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();
        // Both labels share everything but text style and colour. The builder is captured by
        // reference, so this helper must not outlive the callback.
        const auto label = [&build](platform::TextStyle style, platform::Color colour) {
            auto made = build.make<platform::Label>();
            made->setFont(platform::Font::preferredFont(style));
            made->setAdjustsFontForContentSizeCategory(true);
            made->setTextColor(colour);
            made->setNumberOfLines(0);
            made->setTextAlignment(platform::TextAlignment::Center);
            return made;
        };
        auto title = label(platform::TextStyle::Headline, platform::SystemColor::label());
        auto subtitle = label(platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        // Trailing and bottom run from the content's edge to the stack's, which makes the positive
        // constants insets: in a content view 320 wide the stack gets 320 - 20 - 20 = 280. Pinning
        // top and bottom too lets the labels' height decide the cell's.
        platform::LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 20),
                                              content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20),
                                              stack->topAnchor().constraintEqualTo(content->topAnchor(), 40),
                                              content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 40)});
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subTitleLabel", subtitle);
    });
}

platform::Size NoResultCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void NoResultCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    auto title = titleLabel();
    auto subtitle = subTitleLabel();
    // A label that is gone and a label without text both come out as an empty string.
    node.addWord("title=" + platform::DescribeNode::quoted(title && title->text() ? *title->text() : std::string()));
    node.addWord("message=" + platform::DescribeNode::quoted(subtitle && subtitle->text() ? *subtitle->text() : std::string()));
}

}  // namespace zova
