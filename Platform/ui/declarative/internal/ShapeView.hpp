#pragma once
// The view of a shape node: it fills or strokes its shape's outline in its bounds (a trimmed
// outline as one dash along its length). Takes no touches. Internal.

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/Shape.hpp"

namespace platform::declarative::detail {

struct ShapeDrawing {
    enum class Mode { Fill, Stroke, StrokeBorder };
    Shape shape = Shape::rectangle();
    Mode mode = Mode::Fill;
    Color color;
    StrokeStyle style;
};

class ShapeView : public View {
public:
    ShapeView();
    std::string_view className() const override { return "Shape"; }
    const ShapeDrawing& drawing() const { return drawing_; }
    void setDrawing(const ShapeDrawing& drawing);
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    ShapeDrawing drawing_;
};

}  // namespace platform::declarative::detail
