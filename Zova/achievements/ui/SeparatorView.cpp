/*
 * Sets the separator colour in the frame constructor, to which the default one delegates.
 */
#include "Zova/achievements/ui/SeparatorView.hpp"

#include "Platform/ui/core/SystemColor.hpp"

namespace zova {

SeparatorView::SeparatorView() : SeparatorView(platform::Rect{}) {}

SeparatorView::SeparatorView(platform::Rect frame) : ReusableView(frame) { setBackgroundColor(platform::SystemColor::separator()); }

}  // namespace zova
