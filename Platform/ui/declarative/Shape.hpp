#pragma once
// A shape for the declarative screens: a rectangle, a circle, a rounded rectangle (circular or
// continuous corners) or a capsule, optionally inset and trimmed to a part of its outline. As a
// node it is filled with the foreground colour, or filled, stroked or stroked inside its border
// (stroke border) with a style; as a value it also clips, masks and shapes hit testing
// (clipShape, contentShape). A plain value.

#include <optional>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform::declarative {

class Node;

struct StrokeStyle {
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    bool operator==(const StrokeStyle&) const = default;
};

class Shape {
public:
    enum class Kind { Rectangle, Circle, RoundedRectangle, Capsule };
    enum class CornerStyle { Circular, Continuous };

    static Shape rectangle() { return Shape(Kind::Rectangle); }
    // The largest circle centred in the frame.
    static Shape circle() { return Shape(Kind::Circle); }
    static Shape roundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::Circular) {
        Shape shape(Kind::RoundedRectangle);
        shape.radius_ = cornerRadius;
        shape.cornerStyle_ = style;
        return shape;
    }
    // Corners of half the shorter side.
    static Shape capsule(CornerStyle style = CornerStyle::Circular) {
        Shape shape(Kind::Capsule);
        shape.cornerStyle_ = style;
        return shape;
    }

    // The same shape `amount` points inside its frame on every side.
    Shape inset(double amount) const {
        Shape shape = *this;
        shape.inset_ += amount;
        return shape;
    }
    // The part of the outline from `from` to `to` (0-1, clockwise from the shape's start: a
    // circle's rightmost point, a rectangle's top-left corner).
    Shape trim(double from, double to) const {
        Shape shape = *this;
        shape.trimFrom_ = from;
        shape.trimTo_ = to;
        return shape;
    }

    Node fill(Color color) const;
    Node stroke(Color color, StrokeStyle style = {}) const;
    // Stroked inside the frame: the shape inset by half the line width.
    Node strokeBorder(Color color, StrokeStyle style = {}) const;

    Kind kind() const { return kind_; }
    CornerStyle cornerStyle() const { return cornerStyle_; }
    double cornerRadius() const { return radius_; }
    double insetAmount() const { return inset_; }
    double trimFrom() const { return trimFrom_; }
    double trimTo() const { return trimTo_; }
    bool isTrimmed() const { return trimFrom_ > 0 || trimTo_ < 1; }
    // The outline in `rect` (inset, untrimmed).
    Path path(const Rect& rect) const;

    bool operator==(const Shape&) const = default;

private:
    explicit Shape(Kind kind) : kind_(kind) {}
    Kind kind_;
    CornerStyle cornerStyle_ = CornerStyle::Circular;
    double radius_ = 0;
    double inset_ = 0;
    double trimFrom_ = 0;
    double trimTo_ = 1;
};

// A rectangle filled with `color` (a colour as a node).
Node Fill(Color color);

}  // namespace platform::declarative
