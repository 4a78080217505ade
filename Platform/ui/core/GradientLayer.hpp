#pragma once
// A layer filled with a linear gradient: colours at locations (spread evenly when none are given)
// from the start point to the end point, in unit coordinates of the bounds (top to bottom by default).

#include <vector>

#include "Platform/ui/core/Layer.hpp"

namespace platform {

class GradientLayer : public Layer {
public:
    std::string_view className() const override { return "GradientLayer"; }

    std::vector<Color> colors;
    std::vector<double> locations;
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};

protected:
    std::shared_ptr<Layer> makeCopy() const override;
};

}  // namespace platform
