#pragma once
// A view with rounded corners and a border line, its mask and border layers built again only
// when its frame changes (or a setting does). Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/core/View.hpp"

namespace platform {
class ShapeLayer;
}

namespace zova {

class NUVRoundedRectangleView : public platform::View {
public:
    NUVRoundedRectangleView();
    explicit NUVRoundedRectangleView(platform::Rect frame);
    std::string_view className() const override { return "NUVRoundedRectangleView"; }

    // The horizontal and vertical radii of every corner.
    platform::Size cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(platform::Size radius);
    std::optional<platform::Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<platform::Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

    const std::shared_ptr<platform::ShapeLayer>& maskLayer() const { return maskLayer_; }
    const std::shared_ptr<platform::ShapeLayer>& borderLayer() const { return borderLayer_; }
    // The frame the layers were last built for.
    const std::optional<platform::Rect>& lastLayoutFrame() const { return lastLayoutFrame_; }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void rebuildMask();
    void rebuildBorder();
    void settingChanged();

    std::optional<platform::Color> strokeColor_;
    double lineWidth_ = 1;
    std::shared_ptr<platform::ShapeLayer> maskLayer_;
    std::shared_ptr<platform::ShapeLayer> borderLayer_;
    platform::Size cornerRadius_;
    std::optional<platform::Rect> lastLayoutFrame_;
};

}  // namespace zova
