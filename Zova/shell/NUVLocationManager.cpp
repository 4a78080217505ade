/*
 * Wraps one platform location manager and turns its delegate calls into completions. A request
 * stores its completion and asks the platform; the answer returns through Delegate to the handlers
 * at the end, which call what is stored. Fixes and authorisation have one slot each, so a newer
 * completion replaces the one before it.
 */
#include "Zova/shell/NUVLocationManager.hpp"

#include <utility>
#include <vector>

#include "Platform/services/Geocoder.hpp"

namespace zova {

using platform::LocationAuthorizationStatus;

// The platform holds its delegate weakly; this one lives as long as the service.
class NUVLocationManager::Delegate final : public platform::LocationManagerDelegate {
public:
    explicit Delegate(NUVLocationManager& owner) : owner_(owner) {}
    void locationManagerDidUpdateLocations(platform::LocationManager&, const std::vector<platform::Location>& locations) override {
        owner_.didUpdateLocations(locations);
    }
    void locationManagerDidFailWithError(platform::LocationManager&, const platform::Error&) override { owner_.didFail(); }
    void locationManagerDidChangeAuthorization(platform::LocationManager&) override { owner_.didChangeAuthorization(); }

private:
    NUVLocationManager& owner_;
};

NUVLocationManager& NUVLocationManager::sharedManager() {
    static NUVLocationManager shared;
    return shared;
}

NUVLocationManager::NUVLocationManager()
    : locationManager_(platform::LocationManager::make()), delegate_(std::make_shared<Delegate>(*this)) {
    locationManager_->setDelegate(delegate_);
    locationManager_->setDesiredAccuracy(platform::LocationManager::AccuracyBest);
}

void NUVLocationManager::requestLocationAccessWithCompletion(AccessCompletion completion) {
    // The device-wide switch comes before the app's own permission: with it off, even an
    // authorised app is answered false.
    if (!platform::LocationManager::locationServicesEnabled()) {
        if (completion) completion(false);
        return;
    }
    switch (platform::LocationManager::authorizationStatus()) {
    case LocationAuthorizationStatus::Restricted:
    case LocationAuthorizationStatus::Denied:
        if (completion) completion(false);
        return;
    case LocationAuthorizationStatus::AuthorizedAlways:
    case LocationAuthorizationStatus::AuthorizedWhenInUse:
        if (completion) completion(true);
        return;
    case LocationAuthorizationStatus::NotDetermined:
        // The wrapper stays in the authorisation slot, so a grant answers true and a later
        // withdrawal answers false to the same completion.
        requestAuthorizationWithCompletion([completion = std::move(completion)](LocationAuthorizationStatus status) {
            // Still undecided is no answer yet; the wrapper stays stored and waits for the next
            // change.
            if (!completion || status == LocationAuthorizationStatus::NotDetermined) return;
            completion(status == LocationAuthorizationStatus::AuthorizedAlways ||
                       status == LocationAuthorizationStatus::AuthorizedWhenInUse);
        });
        return;
    }
}

void NUVLocationManager::requestAuthorizationWithCompletion(AuthorizationCompletion completion) {
    // An empty completion leaves the earlier one in place, and that one gets the answer.
    if (completion) authorizationCompletionBlock_ = std::move(completion);
    locationManager_->requestWhenInUseAuthorization();
}

void NUVLocationManager::requestCurrentLocationWithCompletion(LocationCompletion completion) {
    // Stored before the request goes out, so the answer finds it.
    if (completion) requestBlock_ = std::move(completion);
    // The platform manager gives one fix per request and keeps nothing running, so there is
    // nothing to stop first.
    locationManager_->requestLocation();
}

void NUVLocationManager::didUpdateLocations(const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    // The platform lists fixes oldest first, so the last is the newest. It is copied because
    // geocoding answers after this call has returned.
    const platform::Location location = locations.back();
    auto geocoder = std::make_shared<platform::Geocoder>();
    // The callback holds the geocoder so that it lives until it answers. It also holds a bare
    // this, so the service must outlive the look-up, as the shared one does.
    geocoder->reverseGeocodeLocation(location, [this, geocoder, location](const std::vector<platform::Placemark>& places,
                                                                         const std::optional<platform::Error>& error) {
        std::optional<std::string> country;
        if (!error && !places.empty()) country = places.front().isoCountryCode;
        // The slot is read now and not when geocoding began, so a completion stored meanwhile
        // receives this fix. A geocoding error costs just the country.
        if (requestBlock_) requestBlock_(location, country);
    });
}

void NUVLocationManager::didFail() {
    if (requestBlock_) requestBlock_(std::nullopt, std::nullopt);
}

void NUVLocationManager::didChangeAuthorization() {
    if (authorizationCompletionBlock_) authorizationCompletionBlock_(platform::LocationManager::authorizationStatus());
}

}  // namespace zova
