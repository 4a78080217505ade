/*
 * Builds a spark whose corner radius is half its width, so a 10 by 10 spark becomes a circle.
 */
#include "Zova/kit/fireworks/CircleColorSparkView.hpp"

#include "Platform/ui/core/Layer.hpp"

namespace zova {

CircleColorSparkView::CircleColorSparkView(std::optional<platform::Color> colour, platform::Size size)
    : SparkView(platform::Rect{{0, 0}, size}) {
    setBackgroundColor(colour);
    layer()->setCornerRadius(frame().size.width / 2);
}

}  // namespace zova
