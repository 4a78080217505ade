#include "Platform/services/LocationCoordinate.hpp"

#include <cstdio>

namespace platform {

std::string LocationCoordinate::displayText() const {
    // Rounded first, so a value that shows as zero shows as north or east.
    const double lat = std::round(latitude * 1e4) / 1e4, lon = std::round(longitude * 1e4) / 1e4;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f\u00B0 %s, %.4f\u00B0 %s", std::fabs(lat), lat < 0 ? "S" : "N",
                  std::fabs(lon), lon < 0 ? "W" : "E");
    return buffer;
}

}  // namespace platform
