/*
 * Derives a pin's coordinate and label texts from the stored placemark on each call, keeping no
 * copies of its own.
 */
#include "Platform/maps/MapPlacemark.hpp"

#include <limits>
#include <vector>

namespace platform {

LocationCoordinate MapPlacemark::coordinate() const {
    if (placemark_.location) return placemark_.location->coordinate();
    // Not (0, 0), which is a real place and would put a pin there.
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    return {none, none};
}

std::optional<std::string> MapPlacemark::title() const {
    if (placemark_.name) return placemark_.name;
    if (placemark_.thoroughfare) return placemark_.thoroughfare;
    return placemark_.locality;
}

std::optional<std::string> MapPlacemark::subtitle() const {
    std::vector<std::string> parts;
    // Compared by text, so a name equal to the street drops the street too. With name "Main
    // campus" the result reads "Rämistrasse 101, 8092 Zürich, Switzerland".
    if (placemark_.thoroughfare && title() != placemark_.thoroughfare) parts.push_back(*placemark_.thoroughfare);
    std::string town = placemark_.postalCode.value_or("");
    if (placemark_.locality) town += (town.empty() ? "" : " ") + *placemark_.locality;
    if (!town.empty() && title() != placemark_.locality) parts.push_back(town);
    if (placemark_.country) parts.push_back(*placemark_.country);
    if (parts.empty()) return std::nullopt;
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

}  // namespace platform
