#pragma once
// What a session tracks: the camera's pose in the world and the planes it detects. A plain
// value, any thread.
//
// The scripted world is the tracker, so world tracking is always supported; scene
// reconstruction (a mesh of the surroundings) is not, and a session ignores the request.

#include "Platform/ar/PlaneDetection.hpp"
#include "Platform/ar/WorldAlignment.hpp"

namespace platform::ar {

struct WorldTrackingConfiguration {
    PlaneDetection planeDetection = PlaneDetection::none();
    bool sceneReconstruction = false;
    WorldAlignment worldAlignment = WorldAlignment::Gravity;

    static constexpr bool isSupported() { return true; }
    static constexpr bool supportsSceneReconstruction() { return false; }

    constexpr bool operator==(const WorldTrackingConfiguration&) const = default;
};

}  // namespace platform::ar
