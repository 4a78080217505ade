#pragma once
// Gradient layers the cards lay under their texts. Main thread only.

#include <memory>

namespace platform {
class GradientLayer;
}

namespace zova {

struct NUVGradientLayerAdditions {
    // Clear white to black at 0.65, from 55 % of the height down, top to bottom.
    static std::shared_ptr<platform::GradientLayer> assetCardTitleGradientLayer();
};

}  // namespace zova
