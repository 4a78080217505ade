#pragma once
// What a spark view factory needs to make one spark.

#include "Platform/ui/geometry/Size.hpp"

namespace zova {

class SparkViewFactoryData {
public:
    virtual ~SparkViewFactoryData() = default;
    virtual platform::Size size() const = 0;
    // The spark's position within its firework, from 0.
    virtual int index() const = 0;
};

}  // namespace zova
