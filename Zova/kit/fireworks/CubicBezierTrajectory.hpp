#pragma once
// A trajectory of one cubic curve: start, first control, second control, end.

#include "Zova/kit/fireworks/SparkTrajectory.hpp"

namespace zova {

class CubicBezierTrajectory final : public SparkTrajectory {
public:
    CubicBezierTrajectory(platform::Point start, platform::Point control1, platform::Point control2, platform::Point end)
        : SparkTrajectory({start, control1, control2, end}) {}

    platform::Path path() const override;
    std::shared_ptr<SparkTrajectory> copy() const override { return std::make_shared<CubicBezierTrajectory>(*this); }
};

}  // namespace zova
