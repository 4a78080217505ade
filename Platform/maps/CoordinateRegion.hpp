#pragma once
// A map region: its centre and span. A plain value, any thread.
//
// Metres and degrees: a degree of latitude is 111 320 m everywhere, a degree of longitude
// 111 320 m × cos(latitude), both taken at the centre's latitude.

#include "Platform/maps/CoordinateSpan.hpp"
#include "Platform/services/LocationCoordinate.hpp"

namespace platform {

struct CoordinateRegion {
    static constexpr double MetresPerDegree = 111320;

    LocationCoordinate center;
    CoordinateSpan span;

    // The region around `center` that spans `latitudinalMetres` north to south and
    // `longitudinalMetres` east to west.
    static CoordinateRegion withDistances(LocationCoordinate center, double latitudinalMetres, double longitudinalMetres);
    // The whole earth around (0, 0): a map's region until one is set.
    static CoordinateRegion world() { return {{0, 0}, {180, 360}}; }

    // The span in metres, north to south and east to west.
    double latitudinalMetres() const { return span.latitudeDelta * MetresPerDegree; }
    double longitudinalMetres() const;
    // A valid centre and spans above zero, at most 180° and 360°.
    bool isValid() const;

    bool operator==(const CoordinateRegion&) const = default;
};

}  // namespace platform
