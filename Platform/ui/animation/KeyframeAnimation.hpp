#pragma once
// Through a list of values at key times (spread evenly when none are given), or along a path
// ("position"), optionally turning the layer to the path's direction of travel.

#include <optional>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/geometry/Path.hpp"

namespace platform {

class KeyframeAnimation : public Animation {
public:
    enum class RotationMode { None, Auto };

    static std::shared_ptr<KeyframeAnimation> withKeyPath(std::string keyPath);

    std::vector<AnimationValue> values;
    // One per value, 0-1, ascending.
    std::vector<double> keyTimes;
    // Along the path by arc length; takes the place of values (a point key path).
    std::optional<Path> path;
    RotationMode rotationMode = RotationMode::None;

    void apply(Layer& presentation, const Layer& model, double localTime, bool filling) const override;
};

}  // namespace platform
