/*
 * Builds a list cell filled by one wrapping button and passes its taps to a handler supplied for
 * the row. The constructor makes the button, its constraints and its tap target once. After that,
 * configure swaps the title and the stored handler, and buttonTapped looks the handler up at the
 * moment of the tap, so a reused cell needs no rewiring. Sizing is left to a shared helper that
 * measures the content.
 */
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"

#include <algorithm>

#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/MultiLineButton.hpp"

namespace zova {

ProgramDashboardActionCell::ProgramDashboardActionCell() : ProgramDashboardActionCell(platform::Rect{}) {}

ProgramDashboardActionCell::ProgramDashboardActionCell(platform::Rect frame) {
    setFrame(frame);
    button_ = MultiLineButton::make(platform::Button::Type::Custom, platform::Rect{});
    button_->setTitleColor(platform::SystemColor::tint(), platform::ControlState::Normal);
    // The anchors below place the button; constraints derived from its empty frame would
    // contradict them.
    button_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto title = button_->titleLabel();
    // The title starts at the leading side and wraps.
    title->setTextAlignment(platform::TextAlignment::Natural);
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setNumberOfLines(0);
    button_->layer()->setCornerRadius(4);
    button_->setClipsToBounds(true);

    auto content = contentView();
    content->addSubview(button_);
    // Just below required: the content view is empty until the cell's first layout.
    auto tallEnough = button_->heightAnchor().constraintGreaterThanOrEqualToConstant(40);
    // With 4 points above and below the button, the minimum of 40 makes a laid-out row at least 48
    // points tall.
    tallEnough->setPriority(999);
    platform::LayoutConstraint::activate({
        button_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 20),
        button_->topAnchor().constraintEqualTo(content->topAnchor(), 4),
        content->trailingAnchor().constraintEqualTo(button_->trailingAnchor(), 20),
        content->bottomAnchor().constraintEqualTo(button_->bottomAnchor(), 4),
        tallEnough,
    });
    // The button is the cell's own and goes with it, so the action may hold the cell plainly.
    ProgramDashboardActionCell* self = this;
    // The closure calls the method, not a particular handler, so this single registration serves
    // each later configure.
    button_->addTarget(nullptr,
                       platform::Action("buttonTapped", [self](platform::Object*, const platform::Event*) { self->buttonTapped(); }),
                       platform::ControlEvent::TouchUpInside);
}

// The stored title follows the argument even when the button does not: after "Open" and then an
// absent title, actionTitle() is empty while the button still reads "Open".
void ProgramDashboardActionCell::configure(std::optional<std::string> title, std::function<void()> handler) {
    actionHandler_ = std::move(handler);
    actionTitle_ = std::move(title);
    if (actionTitle_) button_->setTitle(*actionTitle_, platform::ControlState::Normal);
}

// A row may come without a handler, and calling an empty std::function throws, hence the check.
void ProgramDashboardActionCell::buttonTapped() {
    if (actionHandler_) actionHandler_();
}

platform::Size ProgramDashboardActionCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

}  // namespace zova
