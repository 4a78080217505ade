#pragma once
// A trajectory of one quadratic curve: start, control, end.

#include "Zova/kit/fireworks/SparkTrajectory.hpp"

namespace zova {

class QuadraticBezierTrajectory final : public SparkTrajectory {
public:
    QuadraticBezierTrajectory(platform::Point start, platform::Point control, platform::Point end)
        : SparkTrajectory({start, control, end}) {}

    platform::Path path() const override;
    std::shared_ptr<SparkTrajectory> copy() const override { return std::make_shared<QuadraticBezierTrajectory>(*this); }
};

}  // namespace zova
