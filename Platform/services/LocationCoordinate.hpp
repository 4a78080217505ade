#pragma once
// A position on the earth in degrees (north and east positive). A plain value, any thread.

#include <cmath>
#include <string>

namespace platform {

struct LocationCoordinate {
    double latitude = 0;
    double longitude = 0;

    bool isValid() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
               longitude >= -180 && longitude <= 180;
    }
    // Four decimals with the hemispheres: "47.3769° N, 8.5417° E".
    std::string displayText() const;

    bool operator==(const LocationCoordinate&) const = default;
};

}  // namespace platform
