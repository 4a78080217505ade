#pragma once
// Presents a screen over the lower half of the container (more at accessibility text sizes: the
// lower two thirds from accessibility medium, the lower four fifths from accessibility extra
// large), full width, with the dimmed backdrop. Main thread only.

#include <string_view>

#include "Zova/kit/DimmedPresentationController.hpp"

namespace zova {

class HalfModalPresentationController : public DimmedPresentationController {
public:
    using DimmedPresentationController::DimmedPresentationController;
    std::string_view className() const override { return "HalfModalPresentationController"; }

    platform::Rect frameOfPresentedViewInContainerView() const override;
};

}  // namespace zova
