#pragma once
// A layer that draws a path: fill and stroke colours, line width, caps and joins, the fill rule
// and the stroked part of the path ("strokeStart", "strokeEnd", both animatable).

#include <optional>

#include "Platform/ui/core/Layer.hpp"

namespace platform {

class ShapeLayer : public Layer {
public:
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };
    enum class FillRule { NonZero, EvenOdd };

    std::string_view className() const override { return "ShapeLayer"; }

    std::optional<Path> path;
    std::optional<Color> fillColor = Color::black();
    std::optional<Color> strokeColor;
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    FillRule fillRule = FillRule::NonZero;
    double strokeStart = 0;
    double strokeEnd = 1;

    std::optional<AnimationValue> valueForKeyPath(std::string_view keyPath) const override;
    void setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override;

protected:
    std::shared_ptr<Layer> makeCopy() const override;
};

}  // namespace platform
