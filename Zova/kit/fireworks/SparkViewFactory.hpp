#pragma once
// Makes the view of one spark.

#include <memory>

namespace zova {

class SparkView;
class SparkViewFactoryData;

class SparkViewFactory {
public:
    virtual ~SparkViewFactory() = default;
    virtual std::shared_ptr<SparkView> create(const SparkViewFactoryData& data) = 0;
};

}  // namespace zova
