/*
 * Copies a gradient layer: the base's share through copyBaseInto, then the four gradient
 * properties declared here.
 */
#include "Platform/ui/core/GradientLayer.hpp"

namespace platform {

std::shared_ptr<Layer> GradientLayer::makeCopy() const {
    auto copy = std::make_shared<GradientLayer>();
    copyBaseInto(*copy);
    copy->colors = colors, copy->locations = locations, copy->startPoint = startPoint, copy->endPoint = endPoint;
    return copy;
}

}  // namespace platform
