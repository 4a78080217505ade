/*
 * Converts between spans in metres and in degrees, scaling longitude by the cosine of the centre's
 * latitude, and checks the result's ranges.
 */
#include "Platform/maps/CoordinateRegion.hpp"

#include <cmath>

namespace platform {

namespace {

double metresPerLongitudeDegree(double latitude) {
    return CoordinateRegion::MetresPerDegree * std::cos(latitude * M_PI / 180);
}

}  // namespace

CoordinateRegion CoordinateRegion::withDistances(LocationCoordinate center, double latitudinalMetres,
                                                 double longitudinalMetres) {
    // At latitude 60 the cosine is 0.5, so 500 m by 500 m gives about 0.0045° by 0.0090°. Nothing
    // is checked here; isValid does that.
    return {center, {latitudinalMetres / MetresPerDegree, longitudinalMetres / metresPerLongitudeDegree(center.latitude)}};
}

double CoordinateRegion::longitudinalMetres() const { return span.longitudeDelta * metresPerLongitudeDegree(center.latitude); }

bool CoordinateRegion::isValid() const {
    return center.isValid() && std::isfinite(span.latitudeDelta) && std::isfinite(span.longitudeDelta) &&
           span.latitudeDelta > 0 && span.latitudeDelta <= 180 && span.longitudeDelta > 0 && span.longitudeDelta <= 360;
}

}  // namespace platform
