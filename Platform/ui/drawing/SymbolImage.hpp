#pragma once
// Symbol images by name, drawn from the bundled icon face: one table maps the names the app uses
// to the face's pictograms; any other name gives none. A symbol image is a template image (its
// view's tint colours it) as tall as the icon face's line at the configuration's size, and keeps
// its name for the screen's description. The icons have one weight: the configuration's weight
// is kept, not drawn, except by the two shapes drawn as paths: "circle.fill", a disc, and
// "circle", a ring whose line width follows the weight (ultra-light one pixel, regular 7% of the
// drawn size, bold three times that), both squares as wide as the drawn size. Usable on any thread.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/ui/text/Font.hpp"

namespace platform {

class Image;

struct SymbolConfiguration {
    enum class Scale { Small, Medium, Large };

    double pointSize = 17;
    FontWeight weight = FontWeight::Regular;
    Scale scale = Scale::Medium;
    // In place of the point size: the style's size at the category.
    std::optional<TextStyle> textStyle;
    ContentSizeCategory category = ContentSizeCategory::Large;

    static SymbolConfiguration withPointSize(double size, FontWeight weight = FontWeight::Regular, Scale scale = Scale::Medium);
    static SymbolConfiguration withTextStyle(TextStyle style, Scale scale = Scale::Medium,
                                             ContentSizeCategory category = ContentSizeCategory::Large);
    // The icon's size in points: small 0.8, medium 1 and large 1.3 times the point size.
    double drawnSize() const;
    // The line of the "circle" ring in points at the weight; a hairline is one pixel.
    double ringLineWidth(double screenScale) const;
};

// Nothing for a name outside the table.
std::shared_ptr<Image> systemImageNamed(std::string_view name, const SymbolConfiguration& configuration = {},
                                        double screenScale = 2);
// Whether the table has the name.
bool hasSystemImage(std::string_view name);

}  // namespace platform
