#pragma once
// An on/off switch: a touch that ends inside flips it and sends value-changed. Main thread only.

#include "Platform/ui/controls/Control.hpp"

namespace platform {

class Toggle : public Control {
public:
    Toggle() = default;
    std::string_view className() const override { return "Toggle"; }

    bool isOn() const { return on_; }
    // Sends nothing: only the user's change is an action.
    void setOn(bool on, bool animated = false);

    static constexpr double Width = 51, Height = 31;
    Size intrinsicContentSize() const override { return {Width, Height}; }
    Size sizeThatFits(Size) const override { return {Width, Height}; }
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> color) { onTint_ = color; setNeedsDisplay(); }
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

}  // namespace platform
