#include "Platform/ui/controls/ButtonConfiguration.hpp"

#include <algorithm>

namespace platform {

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
    if (style != Style::Filled) return std::nullopt;
    return baseBackgroundColor.value_or(tint);
}

TextAttributes ButtonConfiguration::titleAttributes(const Color& tint) const {
    TextAttributes attributes;
    attributes.font = Font::systemFont(defaultFontSize(buttonSize), style == Style::Filled ? FontWeight::Medium : FontWeight::Regular);
    attributes.foregroundColor = foregroundColor(tint);
    return titleTextAttributesTransformer ? titleTextAttributesTransformer(attributes) : attributes;
}

double ButtonConfiguration::backgroundCornerRadius(Size bounds) const {
    const double shorter = std::max(0.0, std::min(bounds.width, bounds.height));
    return cornerStyle == CornerStyle::Capsule ? shorter / 2 : std::min(FixedCornerRadius, shorter / 2);
}

}  // namespace platform
