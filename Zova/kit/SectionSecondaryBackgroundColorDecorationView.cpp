#include "Zova/kit/SectionSecondaryBackgroundColorDecorationView.hpp"

#include "Zova/kit/NamedColorLookup.hpp"

namespace zova {

SectionSecondaryBackgroundColorDecorationView::SectionSecondaryBackgroundColorDecorationView(platform::Rect frame)
    : ReusableView(frame) {
    setBackgroundColor(NamedColorLookup::required("For You Secondary Background"));
}

}  // namespace zova
