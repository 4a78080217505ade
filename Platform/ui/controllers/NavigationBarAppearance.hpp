#pragma once
// A navigation bar's look as data: the background (the default translucent one, opaque, or
// transparent) with an optional colour of its own, the shadow line under the bar (an optional
// colour; none on a transparent background unless one is set) and how its plain button items look.
// Configuring a background resets the background and shadow only.

#include <optional>

#include "Platform/ui/controllers/BarButtonItemAppearance.hpp"
#include "Platform/ui/core/Color.hpp"

namespace platform {

struct NavigationBarAppearance {
    enum class Background { Default, Opaque, Transparent };

    Background background = Background::Default;
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;
    std::optional<BarButtonItemAppearance> buttonAppearance;

    void configureWithDefaultBackground() { configureBackground(Background::Default); }
    void configureWithOpaqueBackground() { configureBackground(Background::Opaque); }
    void configureWithTransparentBackground() { configureBackground(Background::Transparent); }

    // What the bar draws.
    Color resolvedBackground() const;
    std::optional<Color> resolvedShadow() const;

    bool operator==(const NavigationBarAppearance&) const = default;

private:
    void configureBackground(Background kind) {
        background = kind;
        backgroundColor.reset();
        shadowColor.reset();
    }
};

}  // namespace platform
