#pragma once
// The camera of one frame: its pose in the world (it looks down its −Z axis, Y up) and how well
// that pose is known. A plain value, any thread.

#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/TrackingState.hpp"

namespace platform::ar {

struct Camera {
    Float4x4 transform;
    TrackingState trackingState;
};

}  // namespace platform::ar
