#pragma once
// The plain spark view factory input: a size and the spark's index.

#include "Zova/kit/fireworks/SparkViewFactoryData.hpp"

namespace zova {

struct DefaultSparkViewFactoryData final : SparkViewFactoryData {
    DefaultSparkViewFactoryData(platform::Size size, int index) : size_(size), index_(index) {}
    platform::Size size() const override { return size_; }
    int index() const override { return index_; }

private:
    platform::Size size_;
    int index_;
};

}  // namespace zova
