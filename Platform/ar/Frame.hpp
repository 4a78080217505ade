#pragma once
// What the session knew at one instant: the clock's time in seconds, the camera and every anchor.
// There is no camera picture. A plain value, any thread.

#include <vector>

#include "Platform/ar/Camera.hpp"
#include "Platform/ar/PlaneAnchor.hpp"

namespace platform::ar {

struct Frame {
    double timestamp = 0;
    Camera camera;
    std::vector<PlaneAnchor> anchors;
};

}  // namespace platform::ar
