#pragma once
// Location values: a position fix and a reverse-geocoded place. Plain values, any thread.

#include <cmath>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct Location {
    double latitude = 0;
    double longitude = 0;
    // Metres; negative: the fix is not valid.
    double horizontalAccuracy = 0;
    Date timestamp;

    bool hasValidCoordinate() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
               longitude >= -180 && longitude <= 180;
    }
    // Great-circle distance in metres (mean earth radius).
    double distanceFrom(const Location& other) const;
};

struct Placemark {
    std::optional<std::string> locality;
    std::optional<std::string> isoCountryCode;
    std::optional<std::string> administrativeArea;
};

enum class LocationAuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

}  // namespace platform
