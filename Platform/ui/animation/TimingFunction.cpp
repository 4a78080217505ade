#include "Platform/ui/animation/TimingFunction.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double bezierComponent(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// The oscillator's natural frequency per unit of time is chosen so that it has settled by 1.
double springProgress(double zeta, double v0, double t) {
    const double settle = std::log(1000.0);
    if (zeta < 1) {
        double w0 = settle / zeta, wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + (zeta * w0 - v0) / wd * std::sin(wd * t));
    }
    if (zeta == 1) {
        double w0 = settle + 3;  // the linear term's growth is outrun by the end
        return 1 - std::exp(-w0 * t) * (1 + (w0 - v0) * t);
    }
    // Overdamped: two decays, the slower one settling by the end.
    double root = std::sqrt(zeta * zeta - 1), w0 = settle / (zeta - root);
    double r1 = w0 * (zeta - root), r2 = w0 * (zeta + root);
    double c1 = (r2 - v0) / (r2 - r1);
    return 1 - (c1 * std::exp(-r1 * t) + (1 - c1) * std::exp(-r2 * t));
}

}  // namespace

TimingFunction TimingFunction::spring(double dampingRatio, double initialVelocity) {
    TimingFunction f;
    f.damping = std::max(1e-3, dampingRatio);
    f.velocity = initialVelocity;
    return f;
}

double TimingFunction::progress(double time) const {
    double x = std::clamp(time, 0.0, 1.0);
    if (x == 0 || x == 1) return x;
    if (isSpring()) return springProgress(damping, velocity, x);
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
