/*
 * Moves a trajectory by changing the points of a copy. Because copy() is virtual, the result keeps
 * its kind and its path(), and calls can be chained, each step making a new object.
 */
#include "Zova/kit/fireworks/SparkTrajectory.hpp"

namespace zova {

std::shared_ptr<SparkTrajectory> SparkTrajectory::scaled(double factor) const {
    auto out = copy();
    for (auto& p : out->points) p = {p.x * factor, p.y * factor};
    return out;
}

std::shared_ptr<SparkTrajectory> SparkTrajectory::shifted(platform::Point offset) const {
    auto out = copy();
    for (auto& p : out->points) p = {p.x + offset.x, p.y + offset.y};
    return out;
}

std::shared_ptr<SparkTrajectory> SparkTrajectory::flippedHorizontally() const {
    auto out = copy();
    for (auto& p : out->points) p.x = -p.x;
    return out;
}

}  // namespace zova
