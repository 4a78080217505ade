#pragma once
// Makes round sparks that take the shared spark colours in turn: spark i gets colour i modulo
// their count.

#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Zova/kit/fireworks/SparkViewFactory.hpp"

namespace zova {

class CircleColorSparkViewFactory final : public SparkViewFactory {
public:
    std::shared_ptr<SparkView> create(const SparkViewFactoryData& data) override;
    // The shared list (ColorHelpers::sparkColors).
    std::vector<platform::Color> colors() const;
};

}  // namespace zova
