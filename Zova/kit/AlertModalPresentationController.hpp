#pragma once
// Presents a screen over the whole container with the dimmed backdrop; where its content sits in
// that frame is the presented screen's own layout (the progress card, say). Main thread only.

#include <string_view>

#include "Zova/kit/DimmedPresentationController.hpp"

namespace zova {

class AlertModalPresentationController : public DimmedPresentationController {
public:
    using DimmedPresentationController::DimmedPresentationController;
    std::string_view className() const override { return "AlertModalPresentationController"; }
};

}  // namespace zova
