/*
 * Turns eased progress into a point along a path, or into a blend of the two neighbouring values
 * whose key times surround it. A path wins when values are set too.
 */
#include "Platform/ui/animation/KeyframeAnimation.hpp"

#include "Platform/ui/core/Layer.hpp"

namespace platform {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::withKeyPath(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

void KeyframeAnimation::apply(Layer& presentation, const Layer& model, double localTime, bool filling) const {
    auto progress = progressAt(localTime, filling);
    if (!progress) return;
    if (path) {
        presentation.setValueForKeyPath(keyPath, path->pointAtFraction(*progress));
        if (rotationMode == RotationMode::Auto)
            presentation.setTransform(
                model.transform().concat(Transform3D::makeRotationZ(path->tangentAngleAtFraction(*progress))));
        return;
    }
    if (values.empty()) return;
    // A lone value has no neighbour to blend with, and the even spread below would divide by zero.
    if (values.size() == 1) return presentation.setValueForKeyPath(keyPath, values[0]), void();
    auto timeOf = [&](std::size_t i) {
        if (keyTimes.size() == values.size()) return keyTimes[i];
        return double(i) / double(values.size() - 1);
    };
    double p = *progress;
    // Stops at the last pair, so i + 1 stays in range. With key times 0, 0.25 and 1, progress 0.4
    // gives i = 1 and local = 0.15 / 0.75 = 0.2.
    std::size_t i = 0;
    while (i + 2 < values.size() && p > timeOf(i + 1)) ++i;
    double span = timeOf(i + 1) - timeOf(i);
    // Two equal key times make a jump: the later value shows at once.
    double local = span > 0 ? (p - timeOf(i)) / span : 1;
    if (local < 0) local = 0;
    if (local > 1) local = 1;
    presentation.setValueForKeyPath(keyPath, interpolate(values[i], values[i + 1], local));
}

}  // namespace platform
