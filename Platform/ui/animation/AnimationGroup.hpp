#pragma once
// Animations that run together on one time line: each child's begin time counts from the group's
// start, and nothing of a child shows past the group's end unless the group fills forwards.

#include <memory>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"

namespace platform {

class AnimationGroup : public Animation {
public:
    std::vector<std::shared_ptr<Animation>> animations;

    void apply(Layer& presentation, const Layer& model, double localTime, bool filling) const override;
};

}  // namespace platform
