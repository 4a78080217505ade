/*
 * Classifies a plane by the tilt of its normal and builds the rotation that carries Y onto it.
 */
#include "Platform/ar/EstimatedSurface.hpp"

#include <cmath>
#include <numbers>

namespace platform::ar {

PlaneAlignment EstimatedSurface::alignment() const {
    // The absolute value makes a ceiling as level as a floor; 0.985 is about cos 10° and 0.174
    // about sin 10°.
    float up = std::fabs(normalize(normal).y);
    if (up >= 0.985f) return PlaneAlignment::Horizontal;
    if (up <= 0.174f) return PlaneAlignment::Vertical;
    return PlaneAlignment::Any;
}

Quaternion EstimatedSurface::orientation() const {
    Float3 n = normalize(normal);
    Float3 y{0, 1, 0};
    Float3 axis = cross(y, n);
    // A normal parallel to Y leaves no axis to turn about; a zero normal lands here too and gives
    // the identity.
    if (length(axis) < 1e-6f)
        return n.y >= 0 ? Quaternion::identity() : Quaternion::fromAngleAxis(std::numbers::pi_v<float>, {1, 0, 0});
    return Quaternion::fromAngleAxis(std::atan2(length(axis), dot(y, n)), axis);
}

}  // namespace platform::ar
