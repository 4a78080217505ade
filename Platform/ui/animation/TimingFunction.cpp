#include "Platform/ui/animation/TimingFunction.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double bezierComponent(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

}  // namespace

double TimingFunction::progress(double time) const {
    double x = std::clamp(time, 0.0, 1.0);
    if (x == 0 || x == 1) return x;
    // x(s) is monotonic for control x in 0-1: bisection is exact enough and never diverges.
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        double value = bezierComponent(c1x, c2x, s);
        if (std::abs(value - x) < 1e-12) break;
        if (value < x) lo = s;
        else hi = s;
    }
    return bezierComponent(c1y, c2y, s);
}

}  // namespace platform
