#pragma once
// Scaling by a text style: a font or a value scaled for a category is the value times the style's
// size at that category over its size at Large, capped by an optional maximum point size. A plain
// value, usable on any thread.

#include <optional>

#include "Platform/ui/text/Font.hpp"

namespace platform {

class FontMetrics {
public:
    explicit FontMetrics(TextStyle style = TextStyle::Body) : style_(style) {}
    static FontMetrics defaultMetrics() { return FontMetrics(TextStyle::Body); }

    TextStyle textStyle() const { return style_; }
    // The font at its size scaled for the category; it remembers the style, so a view that adjusts
    // for the category can scale it again. A maximum of 0 is none.
    Font scaledFont(const Font& font, ContentSizeCategory category, double maximumPointSize = 0) const;
    // For the key window's category (main thread only).
    Font scaledFont(const Font& font, double maximumPointSize = 0) const;
    double scaledValue(double value, ContentSizeCategory category) const;
    double scaledValue(double value) const;

private:
    TextStyle style_;
};

}  // namespace platform
