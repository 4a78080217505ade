#include "Zova/kit/ColorHelpers.hpp"

#include <algorithm>
#include <cmath>

namespace zova {

std::optional<std::array<int, 4>> ColorHelpers::rgbaComponents(const platform::Color& colour) {
    std::array<double, 4> components{colour.r, colour.g, colour.b, colour.a};
    std::array<int, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(components[i])) return std::nullopt;
        out[i] = int(std::trunc(components[i] * 255));
    }
    return out;
}

platform::Color ColorHelpers::interpolate(const platform::Color& start, const platform::Color& other, double fraction) {
    double t = std::max(0.0, std::min(fraction, 1.0));
    if (t == 0) return start;
    if (t == 1) return other;
    if (!rgbaComponents(start) || !rgbaComponents(other)) return start;
    platform::Color light = start.resolved(platform::UserInterfaceStyle::Light)
                                .interpolated(other.resolved(platform::UserInterfaceStyle::Light), t);
    if (!start.isDynamic() && !other.isDynamic()) return light;
    platform::Color dark = start.resolved(platform::UserInterfaceStyle::Dark)
                               .interpolated(other.resolved(platform::UserInterfaceStyle::Dark), t);
    return platform::Color::dynamic(light, dark);
}

}  // namespace zova
