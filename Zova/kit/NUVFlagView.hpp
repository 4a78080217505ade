#pragma once
// A visual-effect view turned by 45 degrees, the corner flag of a card. Main thread only.

#include <optional>

#include "Platform/ui/controls/VisualEffectView.hpp"

namespace zova {

class NUVFlagView : public platform::VisualEffectView {
public:
    static constexpr double Angle = 0.78539816339744830962;  // pi / 4

    // A layout file makes it without an effect.
    NUVFlagView();
    explicit NUVFlagView(std::optional<platform::BlurStyle> effect);
    std::string_view className() const override { return "NUVFlagView"; }
};

}  // namespace zova
