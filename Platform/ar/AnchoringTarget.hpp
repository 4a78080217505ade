#pragma once
// Where an anchor is held: at a fixed place in the world, in front of the camera, or on a plane
// of an alignment. A plain value, any thread.

#include "Platform/ar/PlaneAlignment.hpp"
#include "Platform/ar/Transform.hpp"

namespace platform::ar {

struct AnchoringTarget {
    enum class Kind { World, Camera, Plane };

    Kind kind = Kind::World;
    // World targets only.
    Transform transform;
    // Plane targets only.
    PlaneAlignment alignment = PlaneAlignment::Any;

    static AnchoringTarget world(Transform transform = {}) { return {Kind::World, transform, PlaneAlignment::Any}; }
    static AnchoringTarget camera() { return {Kind::Camera, {}, PlaneAlignment::Any}; }
    static AnchoringTarget plane(PlaneAlignment alignment) { return {Kind::Plane, {}, alignment}; }

    constexpr bool operator==(const AnchoringTarget&) const = default;
};

}  // namespace platform::ar
