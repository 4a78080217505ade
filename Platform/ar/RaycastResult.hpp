#pragma once
// One hit of a raycast: where (the translation of the world transform, whose rotation is the
// surface's: its Y axis the normal), what kind of target the query asked for, the alignment of
// the surface hit (a plane's own; an estimated surface's, Any when it is neither level nor
// upright), and the plane anchor hit (none for an estimated surface). A plain value, any thread.

#include <optional>

#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/PlaneAlignment.hpp"
#include "Platform/ar/PlaneAnchor.hpp"
#include "Platform/ar/RaycastTarget.hpp"

namespace platform::ar {

struct RaycastResult {
    Float4x4 worldTransform;
    RaycastTarget target = RaycastTarget::ExistingPlaneGeometry;
    PlaneAlignment targetAlignment = PlaneAlignment::Any;
    std::optional<PlaneAnchor> anchor;
};

}  // namespace platform::ar
