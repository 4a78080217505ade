#pragma once
// A location source for tests: a set authorisation, a scripted fix (or failure) and scripted
// places per request, answering at once on the caller's thread; counts what was asked.

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/services/LocationProvider.hpp"

namespace platform {

class FakeLocationProvider final : public LocationProvider {
public:
    std::atomic<LocationAuthorizationStatus> status{LocationAuthorizationStatus::AuthorizedWhenInUse};
    std::optional<Location> fix;
    std::vector<Placemark> places;
    std::optional<Error> geocodeError;
    std::atomic<int> fixRequests{0};
    std::atomic<int> geocodeRequests{0};

    LocationAuthorizationStatus authorizationStatus() const override { return status; }
    void requestLocation(FixCompletion completion) override {
        ++fixRequests;
        if (fix) {
            completion(fix, std::nullopt);
        } else {
            completion(std::nullopt, makeError("platform.LocationError", 0, "no fix"));
        }
    }
    void reverseGeocode(const Location&, PlacesCompletion completion) override {
        ++geocodeRequests;
        if (geocodeError) {
            completion({}, geocodeError);
        } else {
            completion(places, std::nullopt);
        }
    }
};

}  // namespace platform
