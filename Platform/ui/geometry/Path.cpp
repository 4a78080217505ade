/*
 * Builds paths as a list of elements and answers geometric questions about them. The building
 * methods append elements while keeping the current point and the subpath's start in step, and
 * rectangles, ovals and arcs are reduced to lines and cubic curves. Bounds, length, points and
 * tangents all start by cutting the elements into straight pieces. Distances are measured along
 * those pieces, while a spot on a curve is then evaluated on the curve's own formula.
 */
#include "Platform/ui/geometry/Path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Sets how closely the summed chords follow a curve's true length, and how many pieces each query
// builds per curve.
constexpr int pathSegmentsPerCurve = 64;

Point lerpPoint(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Point quadAt(Point p0, Point c, Point p1, double t) {
    double u = 1 - t;
    return {u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y};
}

// The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y};
}

// The path cut into short straight pieces, each knowing the element and the curve parameters it
// spans, so a spot found by length maps back onto the exact curve.
struct PathPiece {
    Point from, to;
    // An index into the element list the pieces were cut from, so exactSpot must be given that
    // same list.
    std::size_t element;
    Point start;  // the element's starting point
    // The range of the element's parameter this piece covers; lines and closing edges span 0 to 1.
    double t0, t1;
};

std::vector<PathPiece> cutIntoPieces(const std::vector<Path::Element>& elements) {
    std::vector<PathPiece> pieces;
    Point current, subpathStart;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto& e = elements[i];
        switch (e.type) {
            // Adds no piece, so the jump between two subpaths counts neither towards the length
            // nor as a place on the path.
            case Path::ElementType::MoveTo: current = subpathStart = e.points[0]; break;
            case Path::ElementType::LineTo:
                pieces.push_back({current, e.points[0], i, current, 0, 1});
                current = e.points[0];
                break;
            case Path::ElementType::QuadCurveTo:
            case Path::ElementType::CurveTo: {
                // Chains the chords, while current stays at the curve's start: every sample and
                // every piece's start needs it until the loop ends.
                Point previous = current;
                for (int k = 1; k <= pathSegmentsPerCurve; ++k) {
                    double t = double(k) / pathSegmentsPerCurve;
                    Point p = e.type == Path::ElementType::QuadCurveTo
                                  ? quadAt(current, e.points[0], e.points[1], t)
                                  : cubicAt(current, e.points[0], e.points[1], e.points[2], t);
                    pieces.push_back({previous, p, i, current, double(k - 1) / pathSegmentsPerCurve, t});
                    previous = p;
                }
                current = e.points.back();
                break;
            }
            case Path::ElementType::Close:
                // Closing draws a real edge back to the subpath's start, possibly of zero length,
                // and later elements continue from there.
                pieces.push_back({current, subpathStart, i, current, 0, 1});
                current = subpathStart;
                break;
        }
    }
    return pieces;
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Where along the element, and its direction there (the curve's own derivative).
struct PathSpot {
    Point point;
    double angle = 0;
    bool found = false;
};

// Turns a share of one piece into the element's parameter. In a curve's 33rd piece, which spans
// 0.5 to 0.515625, a local of 0.5 gives t = 0.5078125. Curves take the point and the derivative's
// direction at that t; lines and closing edges interpolate between the piece's ends.
PathSpot exactSpot(const std::vector<Path::Element>& elements, const PathPiece& piece, double local) {
    auto& e = elements[piece.element];
    double t = piece.t0 + (piece.t1 - piece.t0) * local;
    Point p0 = piece.start;
    if (e.type == Path::ElementType::QuadCurveTo) {
        Point c = e.points[0], p1 = e.points[1];
        double dx = 2 * (1 - t) * (c.x - p0.x) + 2 * t * (p1.x - c.x);
        double dy = 2 * (1 - t) * (c.y - p0.y) + 2 * t * (p1.y - c.y);
        return {quadAt(p0, c, p1, t), std::atan2(dy, dx), true};
    }
    if (e.type == Path::ElementType::CurveTo) {
        Point c1 = e.points[0], c2 = e.points[1], p1 = e.points[2];
        double u = 1 - t;
        double dx = 3 * u * u * (c1.x - p0.x) + 6 * u * t * (c2.x - c1.x) + 3 * t * t * (p1.x - c2.x);
        double dy = 3 * u * u * (c1.y - p0.y) + 6 * u * t * (c2.y - c1.y) + 3 * t * t * (p1.y - c2.y);
        return {cubicAt(p0, c1, c2, p1, t), std::atan2(dy, dx), true};
    }
    return {lerpPoint(piece.from, piece.to, local), std::atan2(piece.to.y - piece.from.y, piece.to.x - piece.from.x), true};
}

// Walks the pieces, using up the wanted length until it falls inside one. For lines of length 3
// and then 1, fraction 0.875 wants 3.5: the first piece takes 3, and the remaining 0.5 lands
// halfway along the second.
PathSpot spotAt(const std::vector<Path::Element>& elements, double fraction) {
    auto pieces = cutIntoPieces(elements);
    double total = 0;
    for (auto& piece : pieces) total += distance(piece.from, piece.to);
    PathSpot spot;
    // A path of moves alone gives its first move's point with angle 0; an empty path gives the
    // default spot with found left false.
    if (pieces.empty()) {
        for (auto& e : elements)
            if (e.type == Path::ElementType::MoveTo) return {e.points[0], 0, true};
        return spot;
    }
    double wanted = std::clamp(fraction, 0.0, 1.0) * total;
    const PathPiece* last = nullptr;
    for (auto& piece : pieces) {
        double d = distance(piece.from, piece.to);
        // A zero-length piece has no direction and would make the division below 0/0.
        if (d == 0) continue;
        last = &piece;
        if (wanted <= d) return exactSpot(elements, piece, wanted / d);
        wanted -= d;
    }
    // Every piece had zero length, so the whole path sits on one spot per subpath and the first is
    // used.
    if (!last) return {pieces[0].from, 0, true};
    // Reached when rounding in the subtractions leaves a little length over: the answer is the end
    // of the last piece that has any length.
    return exactSpot(elements, *last, 1);
}

// Every drawn point, for the bounds.
std::vector<Point> drawnPoints(const std::vector<Path::Element>& elements) {
    std::vector<Point> points;
    for (auto& piece : cutIntoPieces(elements)) {
        points.push_back(piece.from);
        points.push_back(piece.to);
    }
    // Moves yield no pieces, so their points are added separately and a lone move still counts in
    // the bounds.
    for (auto& e : elements)
        if (e.type == Path::ElementType::MoveTo) points.push_back(e.points[0]);
    return points;
}

}  // namespace

Path Path::rect(const Rect& r) {
    Path p;
    p.moveTo({r.minX(), r.minY()});
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

// With radii of half the width and height the straight edges shrink to nothing, leaving four
// quarter-ellipse curves.
Path Path::oval(const Rect& r) { return roundedRect(r, AllCorners, {r.width() / 2, r.height() / 2}); }

Path Path::roundedRect(const Rect& r, double cornerRadius) { return roundedRect(r, AllCorners, {cornerRadius, cornerRadius}); }

Path Path::roundedRect(const Rect& r, unsigned corners, Size radii) {
    // Capping at half of each side keeps opposite corners from overlapping: a radius of 30 on a 40
    // by 100 rectangle becomes 20 across and stays 30 down.
    double rx = std::clamp(radii.width, 0.0, r.width() / 2), ry = std::clamp(radii.height, 0.0, r.height() / 2);
    // The control-point distance of a quarter ellipse as one cubic curve.
    constexpr double k = 0.5522847498307936;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // A corner is rounded only if its flag is set and both radii are positive; otherwise it is a
    // plain right angle.
    auto round = [&](Corner c) { return (corners & c) && rx > 0 && ry > 0; };
    Path p;
    // Starts after the top left corner's curve, which is drawn last and ends back at this point.
    p.moveTo({x0 + (round(TopLeft) ? rx : 0), y0});
    if (round(TopRight)) {
        p.lineTo({x1 - rx, y0});
        p.curveTo({x1, y0 + ry}, {x1 - rx + rx * k, y0}, {x1, y0 + ry - ry * k});
    } else {
        p.lineTo({x1, y0});
    }
    if (round(BottomRight)) {
        p.lineTo({x1, y1 - ry});
        p.curveTo({x1 - rx, y1}, {x1, y1 - ry + ry * k}, {x1 - rx + rx * k, y1});
    } else {
        p.lineTo({x1, y1});
    }
    if (round(BottomLeft)) {
        p.lineTo({x0 + rx, y1});
        p.curveTo({x0, y1 - ry}, {x0 + rx - rx * k, y1}, {x0, y1 - ry + ry * k});
    } else {
        p.lineTo({x0, y1});
    }
    if (round(TopLeft)) {
        p.lineTo({x0, y0 + ry});
        p.curveTo({x0 + rx, y0}, {x0, y0 + ry - ry * k}, {x0 + rx - rx * k, y0});
    }
    p.close();
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({ElementType::MoveTo, {p}});
    start_ = current_ = p;
    hasCurrent_ = true;
}

// Without a current point the line becomes a move, so a path built here begins with a MoveTo, as
// cutting it into pieces expects.
void Path::lineTo(Point p) {
    if (!hasCurrent_) return moveTo(p);
    elements_.push_back({ElementType::LineTo, {p}});
    current_ = p;
}

void Path::quadCurveTo(Point end, Point control) {
    if (!hasCurrent_) moveTo(control);
    // The end point comes first in the arguments but last in the element, which is why other
    // methods can read points.back() as the new current point.
    elements_.push_back({ElementType::QuadCurveTo, {control, end}});
    current_ = end;
}

void Path::curveTo(Point end, Point control1, Point control2) {
    if (!hasCurrent_) moveTo(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

// Clockwise means growing angles, which looks clockwise where y points down. The sweep is first
// brought to the sign of that direction: clockwise from 0 to -π/2 becomes 3π/2, drawn as three
// quarter curves. A sweep of exactly one turn is kept as a full circle.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double tau = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep < 0) sweep += tau;
        if (sweep > tau) sweep = std::fmod(sweep, tau);
    } else {
        while (sweep > 0) sweep -= tau;
        if (sweep < -tau) sweep = std::fmod(sweep, tau);
    }
    Point first{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // An arc added to a path already begun is joined to it by a straight line.
    if (hasCurrent_) lineTo(first);
    else moveTo(first);
    // At most a quarter turn per curve keeps the cubic close to the circle. The small subtraction
    // stops rounding noise from adding a piece when the sweep is a whole number of quarters.
    int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / pieces;
    // Handle length relative to the radius, about 0.5523 for a quarter turn. It is negative for a
    // negative step, which turns the handles to the other direction of travel.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = startAngle;
    for (int i = 0; i < pieces; ++i, a += step) {
        double b = a + step;
        Point p0{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
        Point p1{center.x + radius * std::cos(b), center.y + radius * std::sin(b)};
        Point c1{p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)};
        Point c2{p1.x + k * radius * std::sin(b), p1.y - k * radius * std::cos(b)};
        curveTo(p1, c1, c2);
    }
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({ElementType::Close, {}});
    // hasCurrent_ stays true, so a line added after closing starts from the subpath's first point.
    current_ = start_;
}

void Path::append(const Path& other) {
    for (auto& e : other.elements_) {
        elements_.push_back(e);
        // Must come before the Close case, which reads start_; a Close element has no points, so
        // back() cannot be used for it.
        if (e.type == ElementType::MoveTo) start_ = e.points[0];
        if (e.type == ElementType::Close) current_ = start_;
        else current_ = e.points.back();
        hasCurrent_ = true;
    }
}

std::optional<Point> Path::currentPoint() const { return hasCurrent_ ? std::optional<Point>(current_) : std::nullopt; }

// Taken from sampled points on the curves, not their control points: a quadratic from (0,0) to
// (10,0) with control (5,10) is 5 high, not 10.
Rect Path::bounds() const {
    auto points = drawnPoints(elements_);
    if (points.empty()) return {};
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (auto& p : points)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Sums the chords, with closing edges included and moves left out.
double Path::length() const {
    double total = 0;
    for (auto& piece : cutIntoPieces(elements_)) total += distance(piece.from, piece.to);
    return total;
}

// Each call cuts the whole path again, so asking for many fractions repeats that work. Fractions
// outside 0..1 are clamped to the ends.
Point Path::pointAtFraction(double fraction) const { return spotAt(elements_, fraction).point; }

// In radians, measured from the x axis towards positive y.
double Path::tangentAngleAtFraction(double fraction) const { return spotAt(elements_, fraction).angle; }

}  // namespace platform
