#include "Platform/ui/animation/AnimationGroup.hpp"

#include <cmath>

#include "Platform/ui/core/Layer.hpp"

namespace platform {

void AnimationGroup::apply(Layer& presentation, const Layer& model, double localTime, bool filling) const {
    if (localTime < 0) {
        if (!fillBackwards) return;
        localTime = 0;  // the children show how they start
    }
    bool past = localTime >= activeDuration();
    if (past && !filling) return;
    double groupTime = past ? activeDuration() : localTime;
    if (duration > 0 && !past) groupTime = std::fmod(localTime, duration);
    for (auto& child : animations) {
        double childTime = groupTime - child->beginTime;
        // A child at or past its end keeps its end values while the group fills, or on its own fill.
        child->apply(presentation, model, childTime, child->fillForwards || past);
    }
}

}  // namespace platform
