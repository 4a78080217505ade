#pragma once
// From one value to another; a missing end is the model's value.

#include <optional>

#include "Platform/ui/animation/Animation.hpp"

namespace platform {

class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> withKeyPath(std::string keyPath);

    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;

    void apply(Layer& presentation, const Layer& model, double localTime, bool filling) const override;
};

}  // namespace platform
