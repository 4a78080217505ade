#pragma once
// Colour helpers: a colour's 0-255 components and a blend between two colours. A colour that
// follows the appearance is read by its light value; a blend of such colours follows the
// appearance too, blending the dark values alike.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/ui/core/Color.hpp"

namespace zova {

struct ColorHelpers {
    // Red, green, blue, alpha, each times 255 truncated toward zero (0.5 gives 127); nothing for a
    // colour with a component that is not a number.
    static std::optional<std::array<int, 4>> rgbaComponents(const platform::Color& colour);
    // From `start` towards `other` by the fraction, clamped to 0-1: `start` itself at 0 and
    // `other` itself at 1.
    static platform::Color interpolate(const platform::Color& start, const platform::Color& other, double fraction);

    // Six hexadecimal digits, "#" before them optional, blanks around them and any case allowed;
    // nothing for any other length. Digits past an invalid one read as 0.
    static std::optional<platform::Color> sparkHexColor(std::string_view text, double alpha);
    // The six colours of a celebration burst, shared by the process; replaceable as a whole.
    static std::vector<platform::Color> sparkColors();
    static void setSparkColors(std::vector<platform::Color> colours);
};

}  // namespace zova
