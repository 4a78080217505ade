#pragma once
// A ray in world space and what it may hit. The direction need not be unit length; a zero one
// hits nothing. A plain value, any thread.

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/PlaneAlignment.hpp"
#include "Platform/ar/RaycastTarget.hpp"

namespace platform::ar {

struct RaycastQuery {
    Float3 origin;
    Float3 direction{0, 0, -1};
    RaycastTarget target = RaycastTarget::ExistingPlaneGeometry;
    PlaneAlignment targetAlignment = PlaneAlignment::Any;
};

}  // namespace platform::ar
