#pragma once
// A path value: sub-paths of lines and curves. Arcs, ovals and rounded corners are stored as cubic
// curves (a quarter circle per curve at most), so every element is a move, line, quadratic or
// cubic curve, or a close. Points and tangents along the path are measured by arc length over a
// fine flattening. A plain value, usable on any thread.

#include <optional>
#include <vector>

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class Path {
public:
    enum class ElementType { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };
    struct Element {
        ElementType type;
        // MoveTo, LineTo: 1 point; QuadCurveTo: control, end; CurveTo: control 1, control 2, end.
        std::vector<Point> points;
        bool operator==(const Element&) const = default;
    };
    enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };

    static Path rect(const Rect& r);
    static Path oval(const Rect& r);
    static Path roundedRect(const Rect& r, double cornerRadius);
    // Radii per corner as width and height, on the chosen corners only (clamped to half the size).
    static Path roundedRect(const Rect& r, unsigned corners, Size radii);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point end, Point control);
    void curveTo(Point end, Point control1, Point control2);
    // Angles in radians from the positive x axis, y pointing down; a line joins the current point
    // to the arc's start when there is one.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const Path& other);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const;
    // The bounding box of the path as drawn (curves measured, not their control points).
    Rect bounds() const;
    double length() const;
    // At `fraction` (0-1) of the length; the start for an empty path.
    Point pointAtFraction(double fraction) const;
    // The direction of travel there, in radians (atan2 of dy, dx).
    double tangentAngleAtFraction(double fraction) const;

    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
    Point start_;
    Point current_;
    bool hasCurrent_ = false;
};

}  // namespace platform
