#pragma once
// A 2-D affine transform [a b 0; c d 0; tx ty 1], applied to row vectors: x' = a x + c y + tx,
// y' = b x + d y + ty. A plain value, usable on any thread.

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeRotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform, then `other`.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform scaledBy(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform translatedBy(double x, double y) const { return makeTranslation(x, y).concat(*this); }
    AffineTransform rotatedBy(double radians) const { return makeRotation(radians).concat(*this); }
    // Identity when it cannot be inverted.
    AffineTransform inverted() const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed corners.
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform
