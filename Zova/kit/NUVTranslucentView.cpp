/*
 * A view whose cover is just its background colour, so setCoverAlpha replaces the background and
 * leaves subviews' opacity alone.
 */
#include "Zova/kit/NUVTranslucentView.hpp"

namespace zova {

NUVTranslucentView::NUVTranslucentView() : NUVTranslucentView(platform::Rect{}) {}

NUVTranslucentView::NUVTranslucentView(platform::Rect frame) : View(frame) {
    setCoverAlpha(DefaultCoverAlpha);
    setClipsToBounds(true);
}

void NUVTranslucentView::setCoverAlpha(double alpha) {
    setBackgroundColor(platform::Color::lightGray().withAlphaComponent(alpha));
}

}  // namespace zova
