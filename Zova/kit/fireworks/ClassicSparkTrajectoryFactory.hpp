#pragma once
// Four rising and four falling cubic curves in a unit space: each starts at (0, 0) and ends within
// about one unit of it, for the firework to scale and move. Each list is built on its first use
// and kept for the factory's life. Main thread only.

#include <vector>

#include "Zova/kit/fireworks/ClassicSparkTrajectoryFactoryProtocol.hpp"
#include "Zova/kit/fireworks/CubicBezierTrajectory.hpp"

namespace zova {

class ClassicSparkTrajectoryFactory final : public ClassicSparkTrajectoryFactoryProtocol {
public:
    // A copy of one of the lists' curves, picked uniformly (platform::Random).
    std::shared_ptr<SparkTrajectory> randomTopRight() override;
    std::shared_ptr<SparkTrajectory> randomBottomRight() override;

    // The lists, built if they are not yet.
    const std::vector<CubicBezierTrajectory>& topRight();
    const std::vector<CubicBezierTrajectory>& bottomRight();
    // The lists as they stand: empty until first asked for.
    const std::vector<CubicBezierTrajectory>& builtTopRight() const { return topRight_; }
    const std::vector<CubicBezierTrajectory>& builtBottomRight() const { return bottomRight_; }

private:
    std::vector<CubicBezierTrajectory> topRight_;
    std::vector<CubicBezierTrajectory> bottomRight_;
};

}  // namespace zova
