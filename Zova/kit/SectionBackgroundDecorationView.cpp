/*
 * Styles a section's backdrop once, at construction: a grouped background colour, a light grey
 * shadow colour at alpha 0.2 and a fixed corner radius.
 */
#include "Zova/kit/SectionBackgroundDecorationView.hpp"

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"

namespace zova {

SectionBackgroundDecorationView::SectionBackgroundDecorationView(platform::Rect frame) : ReusableView(frame) {
    setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    layer()->setShadowColor(platform::Color::lightGray().withAlphaComponent(0.2));
    layer()->setCornerRadius(CornerRadius);
}

}  // namespace zova
