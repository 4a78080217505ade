/*
 * Stamps the style, base size and limit on a copy of the font and leaves the arithmetic to
 * forContentSizeCategory; plain values are scaled here directly.
 */
#include "Platform/ui/text/FontMetrics.hpp"

#include <algorithm>

namespace platform {

Font FontMetrics::scaledFont(const Font& font, ContentSizeCategory category, double maximumPointSize) const {
    Font scaled = font;
    scaled.style_ = style_;
    // The given size counts as the size at Large.
    scaled.baseSize_ = font.pointSize();
    scaled.maximumSize_ = maximumPointSize > 0 ? maximumPointSize : 0;
    // Otherwise forContentSizeCategory would choose the face anew and replace the given one.
    scaled.preferred_ = false;
    return scaled.forContentSizeCategory(category);
}

Font FontMetrics::scaledFont(const Font& font, double maximumPointSize) const {
    return scaledFont(font, TraitCollection::current().preferredContentSizeCategory, maximumPointSize);
}

double FontMetrics::scaledValue(double value, ContentSizeCategory category) const {
    return value * textSize(style_, category) / textSize(style_, ContentSizeCategory::Large);
}

double FontMetrics::scaledValue(double value) const {
    return scaledValue(value, TraitCollection::current().preferredContentSizeCategory);
}

}  // namespace platform
