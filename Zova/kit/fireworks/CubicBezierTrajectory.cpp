/*
 * Draws the cubic curve, checking the count first because points is public and can change; curveTo
 * takes the end first.
 */
#include "Zova/kit/fireworks/CubicBezierTrajectory.hpp"

#include "Platform/runtime/Fatal.hpp"

namespace zova {

platform::Path CubicBezierTrajectory::path() const {
    if (points.size() != 4) platform::detail::fatal("4 points required");
    platform::Path path;
    path.moveTo(points[0]);
    path.curveTo(points[3], points[1], points[2]);
    return path;
}

}  // namespace zova
