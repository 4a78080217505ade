#pragma once
// A navigation bar's look as data: the background (the default translucent one, opaque, or
// transparent) with an optional colour of its own, and the shadow line under the bar (an optional
// colour; none on a transparent background unless one is set).

#include <optional>

#include "Platform/ui/core/Color.hpp"

namespace platform {

struct NavigationBarAppearance {
    enum class Background { Default, Opaque, Transparent };

    Background background = Background::Default;
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;

    void configureWithDefaultBackground() { *this = {}; }
    void configureWithOpaqueBackground() { *this = {Background::Opaque, {}, {}}; }
    void configureWithTransparentBackground() { *this = {Background::Transparent, {}, {}}; }

    // What the bar draws.
    Color resolvedBackground() const;
    std::optional<Color> resolvedShadow() const;

    bool operator==(const NavigationBarAppearance&) const = default;
};

}  // namespace platform
