/*
 * Turns the view through its transform, in the one constructor both ways of making it pass
 * through.
 */
#include "Zova/kit/NUVFlagView.hpp"

namespace zova {

NUVFlagView::NUVFlagView() : NUVFlagView(std::nullopt) {}

NUVFlagView::NUVFlagView(std::optional<platform::BlurStyle> effect) : VisualEffectView(effect) {
    // A later setTransform() replaces this turn, so further scaling or moving has to include it.
    setTransform(platform::AffineTransform::makeRotation(Angle));
}

}  // namespace zova
