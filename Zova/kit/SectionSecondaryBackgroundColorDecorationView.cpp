/*
 * Gives a section's backdrop its named background colour once, at construction, and keeps no state
 * of its own.
 */
#include "Zova/kit/SectionSecondaryBackgroundColorDecorationView.hpp"

#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

SectionSecondaryBackgroundColorDecorationView::SectionSecondaryBackgroundColorDecorationView(platform::Rect frame)
    : ReusableView(frame) {
    setBackgroundColor(NUVColorAdditions::namedColor("For You Secondary Background"));
}

}  // namespace zova
