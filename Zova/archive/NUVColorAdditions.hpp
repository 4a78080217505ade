#pragma once
// The app's shared colours and colours from hex values. Each named colour is made once, on first
// use, and the same object is answered afterwards; any thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/ui/core/Color.hpp"

namespace zova {

struct NUVColorAdditions {
    // "GlobalTint" of the app's named colours: the app-wide tint.
    static const platform::Color& globalTintColor();
    // "GlobalTint-ReducedAlpha".
    static const platform::Color& globalTintColorWithReducedAlpha();
    static const platform::Color& cellLineColor();
    static const platform::Color& viewBackgroundColor();
    static const platform::Color& contentUnavailableBackgroundColor();
    static const platform::Color& viewLightBackgroundColor();

    // Red from bits 16-23, green 8-15, blue 0-7, opaque; higher bits are ignored.
    static platform::Color colorFromHex(std::uint64_t hex);
    // Trimmed, one leading "#" (else "0x") dropped, then 3, 4, 6 or 8 hex digits (short forms
    // doubled); only the last six digits count, so the colour is always opaque. Nothing otherwise.
    [[nodiscard]] static std::optional<platform::Color> colorFromHexString(std::string_view text);

    // The app's colour of that name; clear with one log line when the resources lack it.
    static platform::Color namedColor(std::string_view name);
};

}  // namespace zova
