/*
 * Blends between two values for a key path and writes the result to the presentation; the model is
 * only read, to supply an end that was not given.
 */
#include "Platform/ui/animation/BasicAnimation.hpp"

#include "Platform/ui/core/Layer.hpp"

namespace platform {

std::shared_ptr<BasicAnimation> BasicAnimation::withKeyPath(std::string keyPath) {
    auto animation = std::make_shared<BasicAnimation>();
    animation->keyPath = std::move(keyPath);
    return animation;
}

void BasicAnimation::apply(Layer& presentation, const Layer& model, double localTime, bool filling) const {
    auto progress = progressAt(localTime, filling);
    if (!progress) return;
    auto modelValue = model.valueForKeyPath(keyPath);
    auto from = fromValue ? fromValue : modelValue;
    auto to = toValue ? toValue : modelValue;
    // The model may have no value for this key path, and a blend needs both ends.
    if (!from || !to) return;
    presentation.setValueForKeyPath(keyPath, interpolate(*from, *to, *progress));
}

}  // namespace platform
