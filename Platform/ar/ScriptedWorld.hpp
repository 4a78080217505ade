#pragma once
// The tracker of a session: what the camera does and what it detects, scripted over world time
// (seconds since tracking started). A plain value, any thread.
//
// The camera's position is interpolated linearly between pose keys and its rotation by slerp;
// before the first key it is at the first, after the last at the last, and with no keys at the
// origin. The tracking state is the last change at or before the time, normal before any.

#include <string_view>
#include <vector>

#include "Platform/ar/EstimatedSurface.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/Quaternion.hpp"
#include "Platform/ar/ScriptedPlane.hpp"
#include "Platform/ar/TrackingState.hpp"

namespace platform::ar {

class ScriptedWorld {
public:
    struct PoseKey {
        double time = 0;
        Float3 position;
        Quaternion rotation;
    };
    struct TrackingChange {
        double time = 0;
        TrackingState state;
    };

    std::string_view className() const { return "ScriptedWorld"; }

    // Keys and changes may come in any order; a second one at the same time replaces the first.
    void addPoseKey(double time, Float3 position, Quaternion rotation);
    void addTrackingChange(double time, TrackingState state);
    void addPlane(ScriptedPlane plane) { planes_.push_back(std::move(plane)); }
    void addEstimatedSurface(EstimatedSurface surface) { estimatedSurfaces_.push_back(surface); }

    Float4x4 cameraTransform(double time) const;
    TrackingState trackingState(double time) const;
    const std::vector<ScriptedPlane>& planes() const { return planes_; }
    const std::vector<EstimatedSurface>& estimatedSurfaces() const { return estimatedSurfaces_; }

    // A room: the camera starts at the origin, initialising for half a second, and turns slowly
    // 10° left and back over 12 s; a floor 1.4 m below it is detected after 1.5 s and grows from
    // 0.5 m square to 3 m by 4 m over 3.5 s, and a wall 2 m ahead (facing the camera, standing
    // on the floor) after 3 s, growing to 3 m wide and 2.4 m tall by 6 s.
    static ScriptedWorld demoRoom();

private:
    std::vector<PoseKey> poseKeys_;
    std::vector<TrackingChange> trackingChanges_;
    std::vector<ScriptedPlane> planes_;
    std::vector<EstimatedSurface> estimatedSurfaces_;
};

}  // namespace platform::ar
