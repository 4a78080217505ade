#pragma once
// A button's look as one value the app sets in one go: a plain or filled background, the button's
// size (its title's default font and insets), the corner style (a capsule rounds both ends fully),
// the title, the content insets and a rule that may rework the title's attributes (its font, say).
// Corner styles: Fixed (6 points), Small, Medium and Large (4, 8 and 12 points, never more than half
// the shorter side) and Capsule.
// Given to Button::setConfiguration, it draws the background and sets out the title in place of the
// button's own titles, insets and colours; the button's background colour still lies beneath it.
// A plain value.

#include <functional>
#include <optional>
#include <string>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

struct ButtonConfiguration {
    enum class Style { Plain, Filled };
    enum class ButtonSize { Mini, Small, Medium, Large };
    enum class CornerStyle { Fixed, Small, Medium, Large, Capsule };
    static constexpr double FixedCornerRadius = 6;
    static constexpr double SmallCornerRadius = 4;
    static constexpr double MediumCornerRadius = 8;
    static constexpr double LargeCornerRadius = 12;

    static ButtonConfiguration plain();
    static ButtonConfiguration filled();

    Style style = Style::Plain;
    // A filled background's colour; none: the button's tint. A plain configuration draws none.
    std::optional<Color> baseBackgroundColor;
    // The title's colour; none: white over a filled background, the tint over a plain one.
    std::optional<Color> baseForegroundColor;
    ButtonSize buttonSize = ButtonSize::Medium;
    CornerStyle cornerStyle = CornerStyle::Fixed;
    std::optional<std::string> title;
    // None: the size's own.
    std::optional<EdgeInsets> contentInsets;
    // Given the title's attributes (the size's system font, the foreground colour), returns those
    // the title takes.
    std::function<TextAttributes(TextAttributes)> titleTextAttributesTransformer;

    static double defaultFontSize(ButtonSize size);
    static EdgeInsets defaultContentInsets(ButtonSize size);
    EdgeInsets effectiveContentInsets() const { return contentInsets.value_or(defaultContentInsets(buttonSize)); }
    Color foregroundColor(const Color& tint) const;
    std::optional<Color> backgroundColor(const Color& tint) const;
    // The font and colour the title takes, the rule applied.
    TextAttributes titleAttributes(const Color& tint) const;
    // The background's corner radius at that size.
    double backgroundCornerRadius(Size bounds) const;
    // "fixed", "small", "medium", "large", "capsule".
    static const char* cornerStyleName(CornerStyle style);
};

}  // namespace platform
