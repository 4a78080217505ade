#pragma once
// Where positions and places come from. Linux has no location services: the default provider
// has no authorisation, fixes nothing and finds no place. Tests, the demo's places table
// (TableLocationProvider) and a real source later install their own with LocationManager::setProvider. A provider answers on any thread; the manager and
// the geocoder move the answers to where their callers want them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/Location.hpp"

namespace platform {

class LocationProvider {
public:
    using FixCompletion = std::function<void(std::optional<Location> fix, std::optional<Error> error)>;
    using PlacesCompletion = std::function<void(std::vector<Placemark> places, std::optional<Error> error)>;

    virtual ~LocationProvider() = default;
    // Only read: nothing here asks the user.
    virtual LocationAuthorizationStatus authorizationStatus() const = 0;
    // One fix, or an error; exactly one call of the completion.
    virtual void requestLocation(FixCompletion completion) = 0;
    // The places at a position (possibly none), or an error; exactly one call.
    virtual void reverseGeocode(const Location& location, PlacesCompletion completion) = 0;
    // The places an address text names (possibly none), or an error; exactly one call.
    virtual void geocodeAddress(const std::string& address, PlacesCompletion completion) = 0;
};

}  // namespace platform
