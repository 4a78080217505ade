#pragma once
// A view whose whole area is a two-colour linear gradient (its layer is a gradient layer). Screens
// call updateGradient after changing the direction or when named colours follow the appearance.
// Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"
#include "Zova/kit/GradientDirection.hpp"

namespace platform {
class GradientLayer;
}

namespace zova {

class GradientView : public platform::View {
public:
    GradientView();
    explicit GradientView(platform::Rect frame);
    std::string_view className() const override { return "GradientView"; }

    // No change hook: call updateGradient after setting it.
    GradientDirection direction = GradientDirection::vertical;

    platform::Color firstColor() const { return firstColor_; }
    void setFirstColor(platform::Color color);
    platform::Color secondColor() const { return secondColor_; }
    void setSecondColor(platform::Color color);

    // The layer takes the two colours; horizontal runs left to right, vertical top to bottom.
    void updateGradient();
    std::shared_ptr<platform::GradientLayer> gradientLayer() const;

    void describeInto(platform::DescribeNode& node) const override;

private:
    platform::Color firstColor_ = platform::Color::clear();
    platform::Color secondColor_ = platform::Color::clear();
};

}  // namespace zova
