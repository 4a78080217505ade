/*
 * Makes a new layer on each call, so cards do not share one.
 */
#include "Zova/kit/NUVGradientLayerAdditions.hpp"

#include "Platform/ui/core/GradientLayer.hpp"

namespace zova {

std::shared_ptr<platform::GradientLayer> NUVGradientLayerAdditions::assetCardTitleGradientLayer() {
    auto layer = std::make_shared<platform::GradientLayer>();
    layer->colors = {platform::Color::white().withAlphaComponent(0), platform::Color::black().withAlphaComponent(0.65)};
    // Paired with the colors by index: alpha stays 0 down to 0.55, then climbs to 0.65 at 1,
    // passing about 0.325 at 0.775.
    layer->locations = {0.55, 1};
    return layer;
}

}  // namespace zova
