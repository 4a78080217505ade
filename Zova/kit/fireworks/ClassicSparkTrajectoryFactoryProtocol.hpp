#pragma once
// A maker of the classic curves: ones that rise and drift right, and ones that fall and drift
// right (mirrored for the left).

#include <memory>

#include "Zova/kit/fireworks/SparkTrajectoryFactory.hpp"

namespace zova {

class SparkTrajectory;

class ClassicSparkTrajectoryFactoryProtocol : public SparkTrajectoryFactory {
public:
    virtual std::shared_ptr<SparkTrajectory> randomTopRight() = 0;
    virtual std::shared_ptr<SparkTrajectory> randomBottomRight() = 0;
};

}  // namespace zova
