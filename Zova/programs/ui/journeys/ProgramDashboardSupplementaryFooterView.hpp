#pragma once
// The older dashboard's compliance section footer (layout resource
// "ProgramDashboardSupplementaryFooterView"): a wrapping warning text over a separator line and a
// wrapping button in the app's tint, stacked in one root stack. The dashboard decides what shows;
// configureLayout (on waking and at every trait change) shows the line only with a visible button
// and pins the text and the button to the footer's edges. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class MultiLineButton;

class ProgramDashboardSupplementaryFooterView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "ProgramDashboardSupplementaryFooterView";
    static constexpr float PinPriority = 999;

    ProgramDashboardSupplementaryFooterView();
    explicit ProgramDashboardSupplementaryFooterView(platform::Rect frame);
    ~ProgramDashboardSupplementaryFooterView() override;
    std::string_view className() const override { return "ProgramDashboardSupplementaryFooterView"; }

    static void registerLayout();
    static std::shared_ptr<ProgramDashboardSupplementaryFooterView> loadFromLayout(
        const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> disclaimerLabel() const { return disclaimerLabel_.lock(); }
    std::shared_ptr<MultiLineButton> button() const { return button_.lock(); }
    std::shared_ptr<platform::View> separatorLine() const { return separatorLine_.lock(); }
    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }

    void configureLayout();
    // The pins of the last configureLayout (replaced, never piled up, at each call).
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& pinConstraints() const { return pins_; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> disclaimerLabel_;
    std::weak_ptr<MultiLineButton> button_;
    std::weak_ptr<platform::View> separatorLine_;
    std::weak_ptr<platform::StackView> rootStackView_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> pins_;
};

}  // namespace zova
