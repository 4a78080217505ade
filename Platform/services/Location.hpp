#pragma once
// Location values: a position fix and a geocoded place. Plain values, any thread.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/LocationCoordinate.hpp"

namespace platform {

struct Location {
    double latitude = 0;
    double longitude = 0;
    // Metres; negative: the fix is not valid.
    double horizontalAccuracy = 0;
    Date timestamp;

    bool hasValidCoordinate() const { return coordinate().isValid(); }
    // Great-circle distance in metres (mean earth radius).
    double distanceFrom(const Location& other) const;
    LocationCoordinate coordinate() const { return {latitude, longitude}; }
};

struct Placemark {
    // Where the place is; none when the source gave no position.
    std::optional<Location> location;
    // The place's own name ("Main campus"), its street with the number, and the postal address.
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;
    std::optional<std::string> postalCode;
    std::optional<std::string> locality;
    std::optional<std::string> country;
    std::optional<std::string> isoCountryCode;
    std::optional<std::string> administrativeArea;
};

enum class LocationAuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

}  // namespace platform
