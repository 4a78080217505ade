#pragma once
// A spark drawn as a filled dot of one colour: round when its size is square. Main thread only.

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Zova/kit/fireworks/SparkView.hpp"

namespace zova {

class CircleColorSparkView : public SparkView {
public:
    // Made by a layout file.
    CircleColorSparkView() = default;
    // At (0, 0) with `size`, filled with `colour`; nothing fills a spark without a colour.
    CircleColorSparkView(std::optional<platform::Color> colour, platform::Size size);
    std::string_view className() const override { return "CircleColorSparkView"; }
};

}  // namespace zova
