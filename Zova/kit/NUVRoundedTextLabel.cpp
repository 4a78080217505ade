/*
 * Turns the label into a circle whose side is the larger of width and height plus the padding: 60
 * x 20 with padding 0 becomes 60 x 60.
 */
#include "Zova/kit/NUVRoundedTextLabel.hpp"

#include <algorithm>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"

namespace zova {

void NUVRoundedTextLabel::layoutSubviews() {
    Label::layoutSubviews();
    auto size = bounds().size;
    if (size == lastLayoutSize_) return;
    auto shown = text();
    if (!shown || shown->empty()) return;
    lastLayoutSize_ = size;
    // Read before setFrame moves the label to the origin.
    auto centre = center();
    double side = std::max(frame().width(), frame().height()) + padding_;
    auto mask = std::make_shared<platform::ShapeLayer>();
    mask->path = platform::Path::oval({0, 0, side, side});
    layer()->setMask(mask);
    setFrame({0, 0, side, side});
    setCenter(centre);
}

}  // namespace zova
