#pragma once
// An on/off switch: a touch that ends inside flips it and sends value-changed. Main thread only.

#include "Platform/ui/Control.hpp"

namespace platform {

class Toggle : public Control {
public:
    Toggle() = default;
    std::string_view className() const override { return "Toggle"; }

    bool isOn() const { return on_; }
    // Sends nothing: only the user's change is an action.
    void setOn(bool on, bool animated = false);

    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    bool on_ = false;
};

}  // namespace platform
