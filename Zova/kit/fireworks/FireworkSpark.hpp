#pragma once
// One spark in flight: its view and the curve it follows.

#include <memory>

namespace zova {

class SparkView;
class SparkTrajectory;

struct FireworkSpark {
    std::shared_ptr<SparkView> sparkView;
    std::shared_ptr<SparkTrajectory> trajectory;
};

}  // namespace zova
