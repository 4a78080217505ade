/*
 * Keeps a box as an origin plus a signed size and derives its edges on every call. The
 * containment, overlap, inset and set functions read those derived edges, so they give the same
 * answer whichever corner the origin is. offsetBy, the midpoints and equality work on the raw
 * fields: (10, 0, -10, 5) and (0, 0, 10, 5) cover the same area yet compare unequal.
 */
#pragma once
// A rectangle: origin and size, in points. A plain value, usable on any thread. A negative size is
// kept as given; the min/max readers and the set operations use the standardised rectangle.

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    // With origin.x 10 and width -4 the left edge is 6 and the right edge 10.
    double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
    double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
    double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
    double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width < 0 ? -size.width : size.width; }
    double height() const { return size.height < 0 ? -size.height : size.height; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Half-open: the maximum edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Closed on all four edges, unlike the point test, so a rectangle contains itself.
    bool contains(const Rect& r) const {
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    // Overlap with a positive area.
    bool intersects(const Rect& r) const {
        return r.minX() < maxX() && r.maxX() > minX() && r.minY() < maxY() && r.maxY() > minY();
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(const EdgeInsets& i) const {
        return {minX() + i.left, minY() + i.top, width() - i.left - i.right, height() - i.top - i.bottom};
    }
    // The result is not clamped: a width of 10 from x 0 inset by 6 gives origin 6 and width -2,
    // which isEmpty() does not count as empty.
    Rect insetBy(double dx, double dy) const { return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy}; }
    // Empty at the origin when they do not overlap.
    Rect intersection(const Rect& r) const;
    Rect unionWith(const Rect& r) const;

    bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersection(const Rect& r) const {
    double x0 = minX() > r.minX() ? minX() : r.minX();
    double y0 = minY() > r.minY() ? minY() : r.minY();
    double x1 = maxX() < r.maxX() ? maxX() : r.maxX();
    double y1 = maxY() < r.maxY() ? maxY() : r.maxY();
    // Rectangles that only touch along an edge also give the default rectangle.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Empty rectangles are not skipped: the default one joined with (10, 10, 5, 5) gives (0, 0, 15,
// 15).
inline Rect Rect::unionWith(const Rect& r) const {
    double x0 = minX() < r.minX() ? minX() : r.minX();
    double y0 = minY() < r.minY() ? minY() : r.minY();
    double x1 = maxX() > r.maxX() ? maxX() : r.maxX();
    double y1 = maxY() > r.maxY() ? maxY() : r.maxY();
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
