#pragma once
// How the bars (the navigation bar, toolbars) measure and draw their button items: titles in the
// bar font (semibold when done), images as 22-point glyphs tinted unless they are plain pictures,
// spaces and custom views drawing nothing. Main thread only.

#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

class BarButtonItem;
class GraphicsContext;
class TextLayout;

namespace ui_detail {

constexpr double BarItemPadding = 8;
constexpr double BarImageItemWidth = 30;

Font barItemFont(bool done);
// Its title, else its accessibility label.
std::string barItemTitle(const BarButtonItem& item);
// One line of bar text in the font (and colour, where given).
TextLayout barTextLayout(const std::string& text, const Font& font, std::optional<Color> color = {});
double barTextWidth(const std::string& text, const Font& font);
// A space's or custom view's own width; an image's slot; a title with padding.
double barItemWidth(const BarButtonItem& item);
void drawBarText(GraphicsContext& context, const std::string& text, const Font& font, const Color& color, const Rect& slot);
// In the slot, in its title colour for its state (the item's own, else the tint, disabled grey).
void drawBarItem(GraphicsContext& context, const BarButtonItem& item, const Rect& slot, const Color& tint);

}  // namespace ui_detail
}  // namespace platform
