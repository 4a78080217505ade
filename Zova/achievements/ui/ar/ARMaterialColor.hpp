#pragma once
// The toolkit's colours as the AR materials take them: the light value, optionally at another
// opacity.

#include <optional>

#include "Platform/ar/MaterialColor.hpp"
#include "Platform/ui/core/Color.hpp"

namespace zova {

inline platform::ar::MaterialColor arMaterialColor(const platform::Color& color,
                                                   std::optional<double> alpha = std::nullopt) {
    const platform::Color light = color.resolved(platform::UserInterfaceStyle::Light);
    return {float(light.r), float(light.g), float(light.b), float(alpha.value_or(light.a))};
}

}  // namespace zova
