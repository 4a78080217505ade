#pragma once
// The curve a spark flies along, as its defining points. The moves make a changed copy and leave
// this one alone. A plain value, usable on any thread.

#include <memory>
#include <vector>

#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/geometry/Point.hpp"

namespace zova {

class SparkTrajectory {
public:
    virtual ~SparkTrajectory() = default;

    std::vector<platform::Point> points;

    // The curve through the points; a trajectory with the wrong number of points for its kind is a
    // programming error that ends the process.
    virtual platform::Path path() const = 0;
    virtual std::shared_ptr<SparkTrajectory> copy() const = 0;

    // Every point times `factor`.
    std::shared_ptr<SparkTrajectory> scaled(double factor) const;
    // Every point moved by `offset`.
    std::shared_ptr<SparkTrajectory> shifted(platform::Point offset) const;
    // Mirrored about the vertical axis through 0.
    std::shared_ptr<SparkTrajectory> flippedHorizontally() const;

protected:
    SparkTrajectory() = default;
    explicit SparkTrajectory(std::vector<platform::Point> p) : points(std::move(p)) {}
    SparkTrajectory(const SparkTrajectory&) = default;
    SparkTrajectory& operator=(const SparkTrajectory&) = default;
};

}  // namespace zova
