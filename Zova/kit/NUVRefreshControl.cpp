/*
 * Lets the base class place the control first, then rewrites only the origin of that frame, so
 * width and height stay as laid out.
 */
#include "Zova/kit/NUVRefreshControl.hpp"

namespace zova {

NUVRefreshControl::NUVRefreshControl(double offsetX, double offsetY) : offsetX_(offsetX), offsetY_(offsetY) {
    setTintColor(platform::Color::lightGray());
}

void NUVRefreshControl::layoutSubviews() {
    RefreshControl::layoutSubviews();
    auto placed = frame();
    setFrame({offsetX_, placed.origin.y + offsetY_, placed.width(), placed.height()});
}

}  // namespace zova
