#pragma once
// A section footer: a rounded panel in the cell background colour holding one text button across
// the whole panel, whose title wraps onto as many lines as it needs and grows with the text size.
// Its button comes from the layout "RoundedSupplementaryFooterView"; made in code it has none and
// shows only the panel. The screen that shows it sets the title and the action. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Button;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class RoundedSupplementaryFooterView : public platform::ReusableView {
public:
    static constexpr const char* LayoutName = "RoundedSupplementaryFooterView";
    static constexpr const char* ElementKind = "rounded-section-footer-element-kind";
    static constexpr const char* ReuseIdentifier = "rounded-footer-reuse-identifier";
    static constexpr double CornerRadius = 8;

    RoundedSupplementaryFooterView();
    explicit RoundedSupplementaryFooterView(platform::Rect frame);
    ~RoundedSupplementaryFooterView() override;
    std::string_view className() const override { return "RoundedSupplementaryFooterView"; }

    static void registerLayout();

    std::shared_ptr<platform::Button> button() const { return button_.lock(); }
    // The button's look and the title label pinned to the panel; made once, then kept.
    void configureButton();
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& buttonConstraints() const { return buttonConstraints_; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    std::weak_ptr<platform::Button> button_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> buttonConstraints_;
};

}  // namespace zova
