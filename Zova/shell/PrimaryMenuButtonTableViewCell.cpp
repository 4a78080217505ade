/*
 * Builds a list row whose only content is a system button and hands its tap to a delegate.
 * registerLayout describes the views and connects them by name to the outlet and action that the
 * constructor declares, so those names must agree on both sides. A tap then runs from the button
 * through the action to buttonPressed and on to the delegate.
 */
#include "Zova/shell/PrimaryMenuButtonTableViewCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/shell/PrimaryMenuButtonTableViewCellDelegate.hpp"

namespace zova {

namespace {
constexpr double ButtonCellSideMargin = 24;
}  // namespace

PrimaryMenuButtonTableViewCell::PrimaryMenuButtonTableViewCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("button", button_);
    declareAction(ButtonPressedAction, [this](platform::Object*, const platform::Event*) { buttonPressed(); });
    // The button takes the tap, so the row itself shows no selection.
    setSelectionStyle(SelectionStyle::None);
}

void PrimaryMenuButtonTableViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<PrimaryMenuButtonTableViewCell>();
        auto content = cell->contentView();
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->titleLabel()->setFont(platform::Font::preferredFont(platform::TextStyle::Title3));
        button->titleLabel()->setAdjustsFontForContentSizeCategory(true);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(button);
        // The trailing edge is only a limit, so a short title keeps the button at its natural
        // width. The 6 points above and below give the row its height: a 30 point button makes a
        // 42 point row.
        platform::LayoutConstraint::activate({
            button->leadingAnchor().constraintEqualTo(content->leadingAnchor(), ButtonCellSideMargin),
            button->trailingAnchor().constraintLessThanOrEqualTo(content->trailingAnchor(), -ButtonCellSideMargin),
            button->topAnchor().constraintEqualTo(content->topAnchor(), 6),
            content->bottomAnchor().constraintEqualTo(button->bottomAnchor(), 6),
        });
        build.outlet(cell, "button", button);
        build.action(button, ButtonPressedAction, platform::ControlEvent::TouchUpInside, cell);
    });
}

void PrimaryMenuButtonTableViewCell::buttonPressed() {
    // The delegate is held weakly; once it is gone, or before one is set, a tap does nothing.
    if (auto listener = delegate()) listener->primaryMenuButtonCellPressed(*this);
}

platform::Size PrimaryMenuButtonTableViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                       float verticalPriority) {
    // Measures the content view, whose constraints carry the row's height.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
