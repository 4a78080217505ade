#pragma once
// A half-line from an origin along a unit direction. A plain value, any thread.

#include <optional>

#include "Platform/ar/Float3.hpp"

namespace platform::ar {

struct Ray {
    Float3 origin;
    // Unit length; a zero direction stays zero.
    Float3 direction{0, 0, -1};

    Ray() = default;
    Ray(Float3 origin, Float3 direction) : origin(origin), direction(normalize(direction)) {}

    // The point `distance` along the ray.
    constexpr Float3 at(float distance) const { return origin + direction * distance; }
    // How far along the ray it meets the plane through `point` with unit `normal`; none when
    // parallel or behind the origin.
    std::optional<float> distanceToPlane(Float3 point, Float3 normal) const;
};

}  // namespace platform::ar
