/*
 * Divides the plane's offset along the normal by the ray's approach rate, so either side can be
 * hit.
 */
#include "Platform/ar/Ray.hpp"

#include <cmath>

namespace platform::ar {

std::optional<float> Ray::distanceToPlane(Float3 point, Float3 normal) const {
    const float facing = dot(normal, direction);
    if (std::fabs(facing) < 1e-6f) return std::nullopt;
    const float distance = dot(point - origin, normal) / facing;
    // NaN fails this test too.
    if (!(distance > 0)) return std::nullopt;
    return distance;
}

}  // namespace platform::ar
