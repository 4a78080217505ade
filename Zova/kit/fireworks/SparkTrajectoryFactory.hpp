#pragma once
// The common base of the makers of spark trajectories.

namespace zova {

class SparkTrajectoryFactory {
public:
    virtual ~SparkTrajectoryFactory() = default;
};

}  // namespace zova
