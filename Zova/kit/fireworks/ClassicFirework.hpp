#pragma once
// A firework whose eight sparks fly two into each quarter, in a shuffled order, each starting up
// to nine points off the origin on its quarter's side. Main thread only.

#include <vector>

#include "Zova/kit/fireworks/Firework.hpp"

namespace zova {

class ClassicFirework final : public Firework {
public:
    // The direction a spark flies in.
    enum class Quarter { topRight = 0, bottomRight = 1, bottomLeft = 2, topLeft = 3 };
    // Start offsets are below this, in points.
    static constexpr int maxChangeValue = 10;

    ClassicFirework(platform::Point origin, platform::Size sparkSize, double scale);

    platform::Point origin() const override { return origin_; }
    void setOrigin(platform::Point origin) override { origin_ = origin; }
    double scale() const override { return scale_; }
    void setScale(double scale) override { scale_ = scale; }
    platform::Size sparkSize() const override { return sparkSize_; }
    void setSparkSize(platform::Size size) override { sparkSize_ = size; }

    // A new factory on every read.
    std::shared_ptr<SparkTrajectoryFactory> trajectoryFactory() const override;
    std::shared_ptr<SparkViewFactory> sparkViewFactory() const override;
    std::unique_ptr<SparkViewFactoryData> sparkViewFactoryData(int index) const override;
    std::shared_ptr<SparkView> sparkView(int index) const override;
    // Beyond the eighth spark the quarters repeat.
    std::shared_ptr<SparkTrajectory> trajectory(int index) const override;

    const std::vector<Quarter>& quarters() const { return quarters_; }
    Quarter quarter(int index) const;
    // Two of each quarter, shuffled.
    static std::vector<Quarter> shuffledQuarters();
    static bool isLeft(Quarter q) { return q == Quarter::topLeft || q == Quarter::bottomLeft; }
    static bool isLower(Quarter q) { return q == Quarter::bottomRight || q == Quarter::bottomLeft; }

private:
    std::shared_ptr<SparkTrajectory> baseTrajectory(Quarter q) const;

    platform::Point origin_;
    double scale_;
    platform::Size sparkSize_;
    std::vector<Quarter> quarters_;
};

}  // namespace zova
