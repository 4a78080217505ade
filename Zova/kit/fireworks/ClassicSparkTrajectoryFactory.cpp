/*
 * Holds the curve shapes the firework scales, mirrors and moves. A random pick builds its own list
 * if that is still empty, then copies one entry, so asking for a rising curve never builds the
 * falling ones. y grows downwards, so negative values lie above the start.
 */
#include "Zova/kit/fireworks/ClassicSparkTrajectoryFactory.hpp"

#include "Platform/runtime/Random.hpp"

namespace zova {

namespace {

CubicBezierTrajectory classicCurve(platform::Point c1, platform::Point c2, platform::Point end) {
    return CubicBezierTrajectory({0, 0}, c1, c2, end);
}

// Returns a copy, so a caller changing its points leaves the kept list as it was.
std::shared_ptr<SparkTrajectory> pickTrajectory(const std::vector<CubicBezierTrajectory>& list) {
    auto at = platform::Random::shared().below(list.size());
    return list[static_cast<std::size_t>(at)].copy();
}

}  // namespace

// Filled only while empty, so the returned reference keeps the same curves on later calls. Each
// curve climbs first; the first one still ends below its start, at y = 0.12.
const std::vector<CubicBezierTrajectory>& ClassicSparkTrajectoryFactory::topRight() {
    if (topRight_.empty()) {
        topRight_ = {
            classicCurve({0.31, -0.46}, {0.74, -0.29}, {0.99, 0.12}),
            classicCurve({0.31, -0.46}, {0.62, -0.49}, {0.88, -0.19}),
            classicCurve({0.10, -0.54}, {0.44, -0.53}, {0.66, -0.30}),
            classicCurve({0.19, -0.46}, {0.41, -0.53}, {0.65, -0.45}),
        };
    }
    return topRight_;
}

const std::vector<CubicBezierTrajectory>& ClassicSparkTrajectoryFactory::bottomRight() {
    if (bottomRight_.empty()) {
        bottomRight_ = {
            classicCurve({0.42, -0.01}, {0.68, 0.11}, {0.87, 0.44}),
            classicCurve({0.35, 0.00}, {0.55, 0.12}, {0.62, 0.45}),
            classicCurve({0.21, 0.05}, {0.31, 0.19}, {0.32, 0.45}),
            classicCurve({0.18, 0.00}, {0.31, 0.11}, {0.35, 0.25}),
        };
    }
    return bottomRight_;
}

std::shared_ptr<SparkTrajectory> ClassicSparkTrajectoryFactory::randomTopRight() { return pickTrajectory(topRight()); }

std::shared_ptr<SparkTrajectory> ClassicSparkTrajectoryFactory::randomBottomRight() { return pickTrajectory(bottomRight()); }

}  // namespace zova
