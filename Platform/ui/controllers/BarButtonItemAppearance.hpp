#pragma once
// How a bar's plain button items draw their titles: the normal state's title colour (none: the
// bar's tint).

#include <optional>

#include "Platform/ui/core/Color.hpp"

namespace platform {

struct BarButtonItemAppearance {
    std::optional<Color> normalTitleColor;

    bool operator==(const BarButtonItemAppearance&) const = default;
};

}  // namespace platform
