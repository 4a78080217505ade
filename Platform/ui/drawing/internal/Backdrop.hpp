#pragma once
// What a blur material does to what is drawn behind it: the pixels under `rect` (in the context's
// points) blurred in place by `radius` points.

#include "Platform/ui/drawing/GraphicsContext.hpp"

namespace platform::ui_detail {

void blurBackdrop(GraphicsContext& context, const Rect& rect, double radius);

}  // namespace platform::ui_detail
