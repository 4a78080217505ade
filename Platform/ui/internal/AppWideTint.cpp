/*
 * Keeps raw pointers to the registered bars, so each must be forgotten before it is destroyed;
 * setting pushes the colour, or none, to them all, while adopting applies just a stored colour.
 */
#include "Platform/ui/internal/AppWideTint.hpp"

#include <algorithm>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform::ui_detail {

void AppWideTint::set(std::optional<Color> color) {
    requireMainThread("app-wide bar tint");
    color_ = color;
    for (auto* bar : bars_) bar->setTintColor(color_);
}

void AppWideTint::adopt(View& bar) {
    bars_.push_back(&bar);
    if (color_) bar.setTintColor(color_);
}

void AppWideTint::forget(View& bar) { bars_.erase(std::remove(bars_.begin(), bars_.end(), &bar), bars_.end()); }

}  // namespace platform::ui_detail
