/*
 * Turns a configuration's few choices into the concrete font, colours, insets and corner radius a
 * button uses. Explicit values win over defaults derived from style and size, and the tint is
 * passed in by the caller rather than stored. The methods only read the configuration, so they can
 * be called in any order.
 */
#include "Platform/ui/controls/ButtonConfiguration.hpp"

#include <algorithm>

namespace platform {

// The member defaults already describe a plain, medium button with fixed corners.
ButtonConfiguration ButtonConfiguration::plain() { return {}; }

ButtonConfiguration ButtonConfiguration::filled() {
    ButtonConfiguration configuration;
    configuration.style = Style::Filled;
    return configuration;
}

double ButtonConfiguration::defaultFontSize(ButtonSize size) {
    switch (size) {
    case ButtonSize::Mini: return 11;
    case ButtonSize::Small: return 13;
    case ButtonSize::Medium: return 15;
    case ButtonSize::Large: return 17;
    }
    // Reached only for a value outside the enumerators; it matches Medium, as does the fallback
    // for the insets.
    return 15;
}

EdgeInsets ButtonConfiguration::defaultContentInsets(ButtonSize size) {
    switch (size) {
    case ButtonSize::Mini: return {2, 6, 2, 6};
    case ButtonSize::Small: return {5, 10, 5, 10};
    case ButtonSize::Medium: return {7, 12, 7, 12};
    case ButtonSize::Large: return {14, 20, 14, 20};
    }
    return {7, 12, 7, 12};
}

Color ButtonConfiguration::foregroundColor(const Color& tint) const {
    if (baseForegroundColor) return *baseForegroundColor;
    return style == Style::Filled ? Color::white() : tint;
}

std::optional<Color> ButtonConfiguration::backgroundColor(const Color& tint) const {
    // The style is tested first, so a base background colour set on a plain configuration has no
    // effect.
    if (style != Style::Filled) return std::nullopt;
    return baseBackgroundColor.value_or(tint);
}

TextAttributes ButtonConfiguration::titleAttributes(const Color& tint) const {
    TextAttributes attributes;
    attributes.font = Font::systemFont(defaultFontSize(buttonSize), style == Style::Filled ? FontWeight::Medium : FontWeight::Regular);
    attributes.foregroundColor = foregroundColor(tint);
    // The transformer receives the finished font and colour, and its result replaces them
    // entirely: attributes it leaves out are not put back.
    return titleTextAttributesTransformer ? titleTextAttributesTransformer(attributes) : attributes;
}

double ButtonConfiguration::backgroundCornerRadius(Size bounds) const {
    // Half the shorter side is the largest radius that fits, and negative sizes count as zero. At
    // 100 by 20 it is 10, so Large is cut from 12 to 10, the same as Capsule, while Medium stays
    // 8.
    const double half = std::max(0.0, std::min(bounds.width, bounds.height)) / 2;
    switch (cornerStyle) {
    case CornerStyle::Fixed: return std::min(FixedCornerRadius, half);
    case CornerStyle::Small: return std::min(SmallCornerRadius, half);
    case CornerStyle::Medium: return std::min(MediumCornerRadius, half);
    case CornerStyle::Large: return std::min(LargeCornerRadius, half);
    case CornerStyle::Capsule: return half;
    }
    return std::min(FixedCornerRadius, half);
}

const char* ButtonConfiguration::cornerStyleName(CornerStyle style) {
    switch (style) {
    case CornerStyle::Fixed: return "fixed";
    case CornerStyle::Small: return "small";
    case CornerStyle::Medium: return "medium";
    case CornerStyle::Large: return "large";
    case CornerStyle::Capsule: return "capsule";
    }
    return "fixed";
}

}  // namespace platform
