#pragma once
// An action row of a program dashboard, built in code: one wrapping button in the tint colour
// that runs the row's handler. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/grid/GridListCell.hpp"

namespace zova {

class MultiLineButton;

class ProgramDashboardActionCell : public platform::GridListCell {
public:
    static constexpr const char* ReuseIdentifier = "ProgramDashboardActionCell";

    ProgramDashboardActionCell();
    explicit ProgramDashboardActionCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramDashboardActionCell"; }

    // An absent title keeps the button's title; the handler is always replaced.
    void configure(std::optional<std::string> title, std::function<void()> handler);
    void buttonTapped();
    // The content's fitting size, at the width the accessories leave it.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

    std::shared_ptr<MultiLineButton> button() const { return button_; }
    const std::optional<std::string>& actionTitle() const { return actionTitle_; }

private:
    std::function<void()> actionHandler_;
    std::optional<std::string> actionTitle_;
    std::shared_ptr<MultiLineButton> button_;
};

}  // namespace zova
