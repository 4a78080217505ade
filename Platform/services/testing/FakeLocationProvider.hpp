#pragma once
// A location source for tests: a set authorisation, a scripted fix (or failure) and scripted
// places per request (the same for forward and reverse geocoding), answering at once on the
// caller's thread, or, while `holdGeocoding` is set, when the test calls answerHeldGeocoding();
// counts what was asked and keeps the addresses.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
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
    std::vector<std::string> geocodedAddresses;
    bool holdGeocoding = false;

    LocationAuthorizationStatus authorizationStatus() const override { return status; }
    void requestLocation(FixCompletion completion) override {
        ++fixRequests;
        if (fix) {
            completion(fix, std::nullopt);
        } else {
            completion(std::nullopt, makeError("platform.LocationError", 0, "no fix"));
        }
    }
    void reverseGeocode(const Location&, PlacesCompletion completion) override { answer(std::move(completion)); }
    void geocodeAddress(const std::string& address, PlacesCompletion completion) override {
        {
            std::lock_guard lock(mutex_);
            geocodedAddresses.push_back(address);
        }
        answer(std::move(completion));
    }
    // Answers the requests held so far, oldest first.
    void answerHeldGeocoding() {
        std::vector<PlacesCompletion> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (auto& completion : held) respond(completion);
    }

private:
    void answer(PlacesCompletion completion) {
        ++geocodeRequests;
        if (holdGeocoding) {
            std::lock_guard lock(mutex_);
            held_.push_back(std::move(completion));
            return;
        }
        respond(completion);
    }
    void respond(const PlacesCompletion& completion) {
        if (geocodeError) {
            completion({}, geocodeError);
        } else {
            completion(places, std::nullopt);
        }
    }
    std::mutex mutex_;
    std::vector<PlacesCompletion> held_;
};

}  // namespace platform
