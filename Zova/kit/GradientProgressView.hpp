#pragma once
// A progress bar whose filled part is a left-to-right two-colour gradient with fully rounded
// ends. The picture is drawn when a colour is assigned, at the bounds of that moment; a later
// resize keeps it until the next colour. A fresh view holds the green colours but has no picture
// yet, so it shows the plain bar. Main thread only.

#include <string>

#include "Platform/ui/controls/ProgressView.hpp"

namespace zova {

class GradientProgressView : public platform::ProgressView {
public:
    struct GradientColor {
        platform::Color start;
        platform::Color stop;
        bool operator==(const GradientColor&) const = default;
    };
    // Made once, from the named colours "Gradient<Green|Gold|Blue><Dark|Light>" (dark to light).
    static const GradientColor& greenGradientColors();
    static const GradientColor& goldGradientColors();
    static const GradientColor& blueGradientColors();

    GradientProgressView();
    explicit GradientProgressView(const platform::Rect& frame);
    std::string_view className() const override { return "GradientProgressView"; }

    const GradientColor& gradientTintColor() const { return gradientTintColor_; }
    // Assigns the pair's start to firstColor, then its stop to secondColor.
    void setGradientTintColor(const GradientColor& colours);
    const platform::Color& firstColor() const { return firstColor_; }
    void setFirstColor(const platform::Color& colour);
    const platform::Color& secondColor() const { return secondColor_; }
    void setSecondColor(const platform::Color& colour);

    // How many pictures the colours made (what a resize does not change).
    int imagesMade() const { return imagesMade_; }
    // The progress and, once drawn, the gradient's colours ("gradient=#B8860B-#F2C94C").
    void describeInto(platform::DescribeNode& node) const override;

private:
    void regenerateProgressImage();

    GradientColor gradientTintColor_;
    platform::Color firstColor_;
    platform::Color secondColor_;
    // The colours of the picture shown.
    std::string drawnColours_;
    int imagesMade_ = 0;
};

}  // namespace zova
