#pragma once
// A small pill with one short status text (program task and history rows): an inner label made
// on first use, inset 4 at the sides (scaled with the caption-2 text size) and 3 above, 2 below,
// in rounded corners. The fill is the view's background colour. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class StatusLabel : public platform::View {
public:
    static constexpr double BaseCornerRadius = 4;
    static constexpr double BaseSideInset = 4;
    static constexpr double TopInset = 3;
    static constexpr double BottomInset = 2;

    StatusLabel();
    std::string_view className() const override { return "StatusLabel"; }

    std::shared_ptr<platform::Label> label() const { return label_; }
    std::shared_ptr<platform::LayoutConstraint> labelLeadingConstraint() const { return labelLeadingConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> labelTrailingConstraint() const { return labelTrailingConstraint_; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    const platform::Color& textColor() const { return textColor_; }
    void setTextColor(platform::Color color);

    // The inner label once it exists, else the pill itself: baselines follow the text.
    std::shared_ptr<platform::View> viewForLastBaselineLayout();
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupLabelIfNeeded();
    void applyText();
    void applyScaledMetrics();

    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::LayoutConstraint> labelLeadingConstraint_;
    std::shared_ptr<platform::LayoutConstraint> labelTrailingConstraint_;
    std::optional<std::string> text_;
    platform::Color textColor_;
};

}  // namespace zova
