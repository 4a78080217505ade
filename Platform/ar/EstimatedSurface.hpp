#pragma once
// A surface the tracker assumes before it detects one: an infinite plane through a point with a
// normal. A plain value, any thread.

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/PlaneAlignment.hpp"
#include "Platform/ar/Quaternion.hpp"

namespace platform::ar {

struct EstimatedSurface {
    Float3 point;
    Float3 normal{0, 1, 0};

    // Horizontal within about 10° of level, vertical within about 10° of upright, Any otherwise
    // (it then matches only queries for any alignment).
    PlaneAlignment alignment() const;
    // The shortest turn that takes Y onto the normal; a half turn about X for a normal straight down.
    Quaternion orientation() const;
};

}  // namespace platform::ar
