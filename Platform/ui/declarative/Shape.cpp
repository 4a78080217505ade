// Shapes: their outlines, and shape nodes realised as views that fill or stroke them.
#include "Platform/ui/declarative/Shape.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/ShapeView.hpp"

namespace platform::declarative {

namespace {

// A circle from its rightmost point, clockwise on the screen.
Path circlePath(Point centre, double radius) {
    // Each quarter is one cubic curve whose control points lie r * k from its ends along the
    // tangents, which follows a true arc closely. A radius of 10 gives c of about 5.52.
    constexpr double k = 0.5522847498307936;
    double r = radius, c = r * k, x = centre.x, y = centre.y;
    Path p;
    p.moveTo({x + r, y});
    p.curveTo({x, y + r}, {x + r, y + c}, {x + c, y + r});
    p.curveTo({x - r, y}, {x - c, y + r}, {x - r, y + c});
    p.curveTo({x, y - r}, {x - r, y - c}, {x - c, y - r});
    p.curveTo({x + r, y}, {x + c, y - r}, {x + r, y - c});
    p.close();
    return p;
}

// Continuous corners, our own curve: each corner's bend starts 1.28 radii from the corner and
// eases into the edge, with no sudden change of curvature where the edge begins.
Path continuousRect(const Rect& r, double radius) {
    // Half of each side is the limit, so neighbouring bends meet but never overlap: radius 10
    // gives 12.8, cut to 10 in a rectangle 20 points wide.
    double s = std::min({radius * 1.28, r.width() / 2, r.height() / 2});
    if (s <= 0) return Path::rect(r);
    // Distance of the control points from the corner, measured along the edges; lying on the edge
    // lines, they make each bend leave its edge without a kink.
    double c = s * 0.39;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    Path p;
    p.moveTo({x0 + s, y0});
    p.lineTo({x1 - s, y0});
    p.curveTo({x1, y0 + s}, {x1 - c, y0}, {x1, y0 + c});
    p.lineTo({x1, y1 - s});
    p.curveTo({x1 - s, y1}, {x1, y1 - c}, {x1 - c, y1});
    p.lineTo({x0 + s, y1});
    p.curveTo({x0, y1 - s}, {x0 + c, y1}, {x0, y1 - c});
    p.lineTo({x0, y0 + s});
    p.curveTo({x0 + s, y0}, {x0, y0 + c}, {x0 + c, y0});
    p.close();
    return p;
}

}  // namespace

Path Shape::path(const Rect& frame) const {
    Rect r = frame.insetBy(inset_, inset_);
    // An inset that uses up the frame leaves an empty path, which draw skips.
    if (r.width() <= 0 || r.height() <= 0) return {};
    switch (kind_) {
        case Kind::Rectangle: return Path::rect(r);
        case Kind::Circle: return circlePath(r.center(), std::min(r.width(), r.height()) / 2);
        case Kind::RoundedRectangle:
            return cornerStyle_ == CornerStyle::Continuous ? continuousRect(r, radius_) : Path::roundedRect(r, radius_);
        case Kind::Capsule: {
            double half = std::min(r.width(), r.height()) / 2;
            // Dividing by 1.28 cancels the factor in continuousRect, so the bend spans exactly
            // half the shorter side: for 40 points, half is 20, the radius 15.625 and the bend 20
            // again.
            return cornerStyle_ == CornerStyle::Continuous ? continuousRect(r, half / 1.28) : Path::roundedRect(r, half);
        }
    }
    return {};
}

namespace detail {

ShapeView::ShapeView() {
    setUserInteractionEnabled(false);
}

void ShapeView::setDrawing(const ShapeDrawing& drawing) { drawing_ = drawing; }

void ShapeView::draw(GraphicsContext& g, const Rect& rect) {
    const Shape& shape = drawing_.shape;
    if (drawing_.mode == ShapeDrawing::Mode::Fill) {
        Path path = shape.path(rect);
        if (path.isEmpty()) return;
        g.setFillColor(drawing_.color);
        g.fillPath(path);
        return;
    }
    const StrokeStyle& style = drawing_.style;
    if (style.lineWidth <= 0) return;
    // A stroke is centred on its path, so insetting by half the width puts its outer edge on the
    // frame: a 4 point line moves in by 2. This adds to the shape's own inset.
    Path path = drawing_.mode == ShapeDrawing::Mode::StrokeBorder ? shape.inset(style.lineWidth / 2).path(rect) : shape.path(rect);
    if (path.isEmpty()) return;
    double start = std::clamp(shape.trimFrom(), 0.0, 1.0), end = std::clamp(shape.trimTo(), 0.0, 1.0);
    // A trim does not wrap past the start of the outline: from 0.8 to 0.2 strokes nothing.
    if (end <= start) return;
    g.saveState();
    g.setStrokeColor(drawing_.color);
    g.setLineWidth(style.lineWidth);
    g.setLineCap(style.cap);
    g.setLineJoin(style.join);
    g.setMiterLimit(style.miterLimit);
    if (start > 0 || end < 1) {
        // The stroked part as one dash along the outline.
        double length = path.length();
        // The negative phase moves the dash forward to the trim's start, and the gap is longer
        // than the outline, so no second dash appears. For length 100 trimmed from 0.25 to 0.75,
        // the dash is 50, the gap 201 and the phase -25, which strokes from 25 to 75.
        g.setLineDash({(end - start) * length, length * 2 + 1}, -start * length);
    }
    g.strokePath(path);
    g.restoreState();
}

namespace {

class ShapeData final : public NodeData {
public:
    // One kind for all shapes, so a circle that becomes a capsule keeps its element and view.
    const void* kind() const override { return kindTag<ShapeData>(); }
    std::unique_ptr<Element> makeElement() const override;
    ShapeDrawing drawing;
    bool foreground = false;  // filled with the foreground colour
};

class ShapeElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<ShapeData>(node);
        if (!view_) view_ = std::make_shared<ShapeView>();
        ShapeDrawing drawing = data.drawing;
        // The inherited colour is known only to the element, so it is filled in here, on a copy
        // that leaves the node's data unchanged.
        if (data.foreground) drawing.color = foregroundFor(context_);
        view_->setDrawing(drawing);
    }
    // Shapes take the size offered (10 points where it is unspecified).
    Size sizeFor(const Proposal& proposal) override { return {proposal.width.value_or(10), proposal.height.value_or(10)}; }
    std::shared_ptr<ShapeView> view_;
};

std::unique_ptr<Element> ShapeData::makeElement() const { return std::make_unique<ShapeElement>(); }

Node shapeNode(const Shape& shape, ShapeDrawing::Mode mode, Color color, StrokeStyle style, bool foreground) {
    auto data = std::make_shared<ShapeData>();
    data->drawing = {shape, mode, color, style};
    data->foreground = foreground;
    return Node(std::move(data));
}

}  // namespace
}  // namespace detail

Node Shape::fill(Color color) const { return detail::shapeNode(*this, detail::ShapeDrawing::Mode::Fill, color, {}, false); }

// Centred on the outline, so half the line width falls outside the shape's path.
Node Shape::stroke(Color color, StrokeStyle style) const {
    return detail::shapeNode(*this, detail::ShapeDrawing::Mode::Stroke, color, style, false);
}

Node Shape::strokeBorder(Color color, StrokeStyle style) const {
    return detail::shapeNode(*this, detail::ShapeDrawing::Mode::StrokeBorder, color, style, false);
}

// The empty colour is a placeholder: the last argument makes the element put the foreground colour
// in its place.
Node::Node(const Shape& shape) : Node(detail::shapeNode(shape, detail::ShapeDrawing::Mode::Fill, {}, {}, true)) {}

Node Fill(Color color) { return Shape::rectangle().fill(color); }

}  // namespace platform::declarative
