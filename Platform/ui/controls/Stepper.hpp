#pragma once
// A stepper: a double-precision value moved by its step within its range, by a touch on its right
// (plus) or left (minus) half and by accessibility increments. Main thread only.

#include "Platform/ui/controls/Control.hpp"

namespace platform {

class Stepper : public Control {
public:
    Stepper() = default;
    std::string_view className() const override { return "Stepper"; }

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    double stepValue() const { return step_; }
    void setStepValue(double step) { step_ = step > 0 ? step : step_; }
    bool wraps() const { return wraps_; }
    void setWraps(bool wraps) { wraps_ = wraps; }

    static constexpr double Width = 94, Height = 32;
    Size intrinsicContentSize() const override { return {Width, Height}; }
    Size sizeThatFits(Size) const override { return {Width, Height}; }
    void draw(GraphicsContext& context, const Rect& rect) override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    bool accessibilityActivate() override { return false; }
    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    void stepBy(double delta, const Event* event);
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 100;
    double step_ = 1;
    bool wraps_ = false;
};

}  // namespace platform
