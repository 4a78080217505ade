#pragma once
// A slider: a single-precision value within its range, set by touches along its width (value
// changed while dragging when continuous, else at the end) and by accessibility increments of a
// tenth of the range. Main thread only.

#include "Platform/ui/controls/Control.hpp"

namespace platform {

class Slider : public Control {
public:
    Slider() = default;
    std::string_view className() const override { return "Slider"; }

    float value() const { return value_; }
    // Clamped to the range; sends nothing.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    // True while a drag moves the thumb (after the first move of a tracked touch).
    bool isContinuingDrag() const { return dragging_; }

    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void cancelTracking(const Event* event) override;

    static constexpr double Height = 31;
    static constexpr double ThumbSize = 28;
    Size intrinsicContentSize() const override { return {NoIntrinsicMetric, Height}; }
    void draw(GraphicsContext& context, const Rect& rect) override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    bool accessibilityActivate() override { return false; }
    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

private:
    float valueAt(const Touch& touch) const;
    void userSet(float value, const Event* event, bool send);

    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    bool dragging_ = false;
    bool changedDuringTouch_ = false;
};

}  // namespace platform
