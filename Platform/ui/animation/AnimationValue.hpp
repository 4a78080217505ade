#pragma once
// A value an animation moves a layer property through, by key path ("position", "opacity",
// "transform", "transform.rotation", "transform.scale", "bounds", "backgroundColor", "strokeEnd" ...).
// A plain value, usable on any thread.

#include <variant>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/geometry/Transform3D.hpp"

namespace platform {

using AnimationValue = std::variant<double, Point, Size, Rect, Color, Transform3D>;

// From `from` towards `to` by `fraction`; `to` itself past 1 when the kinds differ. Transforms move
// element by element.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction);

}  // namespace platform
