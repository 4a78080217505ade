#pragma once
// One location record of a session: the place, the position and the app's location label it was
// made with, and the JSON object the session metadata carries.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/Location.hpp"

namespace zova {

class TarvishReporterLocation {
public:
    TarvishReporterLocation(std::optional<platform::Placemark> placemark, std::optional<platform::Location> location,
                            std::optional<std::string> appLocation);

    const std::optional<platform::Placemark>& placemark() const { return placemark_; }
    const std::optional<platform::Location>& location() const { return location_; }
    const std::optional<std::string>& appLocation() const { return appLocation_; }

    // Country facts from the place, else from the current locale; "state" only with the place's
    // country; the position only when its coordinates are valid.
    platform::Dictionary jsonValue() const;

private:
    std::optional<platform::Placemark> placemark_;
    std::optional<platform::Location> location_;
    std::optional<std::string> appLocation_;
};

}  // namespace zova
