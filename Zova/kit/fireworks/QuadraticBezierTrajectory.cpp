/*
 * Draws the quadratic curve after checking that points still holds three; quadCurveTo takes the
 * end before the control.
 */
#include "Zova/kit/fireworks/QuadraticBezierTrajectory.hpp"

#include "Platform/runtime/Fatal.hpp"

namespace zova {

platform::Path QuadraticBezierTrajectory::path() const {
    if (points.size() != 3) platform::detail::fatal("3 points required.");
    platform::Path path;
    path.moveTo(points[0]);
    path.quadCurveTo(points[2], points[1]);
    return path;
}

}  // namespace zova
