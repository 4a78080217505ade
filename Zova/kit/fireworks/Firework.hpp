#pragma once
// A burst of sparks from one origin: where it starts, how far its curves reach, how big its
// sparks are, and for each spark its view and its curve in the parent's coordinates.

#include <memory>

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Zova/kit/fireworks/SparkViewFactoryData.hpp"

namespace zova {

class SparkTrajectory;
class SparkTrajectoryFactory;
class SparkView;
class SparkViewFactory;

class Firework {
public:
    virtual ~Firework() = default;

    virtual platform::Point origin() const = 0;
    virtual void setOrigin(platform::Point origin) = 0;
    virtual double scale() const = 0;
    virtual void setScale(double scale) = 0;
    virtual platform::Size sparkSize() const = 0;
    virtual void setSparkSize(platform::Size size) = 0;

    virtual std::shared_ptr<SparkTrajectoryFactory> trajectoryFactory() const = 0;
    virtual std::shared_ptr<SparkViewFactory> sparkViewFactory() const = 0;
    virtual std::unique_ptr<SparkViewFactoryData> sparkViewFactoryData(int index) const = 0;
    virtual std::shared_ptr<SparkView> sparkView(int index) const = 0;
    virtual std::shared_ptr<SparkTrajectory> trajectory(int index) const = 0;
};

}  // namespace zova
