/*
 * Carries one-shot position requests from a manager to the process-wide provider and brings the
 * answer back to the manager's delegate on the main queue. The provider and the prompt share one
 * mutex and the services switch is an atomic, while each manager guards its own settings, delegate
 * and last fix with its own mutex. Provider calls, the prompt and delegate callbacks run with no
 * lock held, so they can call back in here without deadlock. Queued work holds the manager weakly,
 * so an answer that arrives after the manager is gone is dropped.
 */
#include "Platform/services/LocationManager.hpp"

#include <atomic>
#include <cmath>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

// Its completions run before the call returns, on the caller's thread. Since its status is
// NotDetermined, a manager's requestLocation stops at the authorisation check and reports
// ErrorDenied, not the ErrorLocationUnknown given here.
class NoLocationProvider final : public LocationProvider {
public:
    LocationAuthorizationStatus authorizationStatus() const override { return LocationAuthorizationStatus::NotDetermined; }
    void requestLocation(FixCompletion completion) override {
        completion(std::nullopt, makeError(LocationManager::ErrorDomain, LocationManager::ErrorLocationUnknown,
                                           "No location source on this device"));
    }
    void reverseGeocode(const Location&, PlacesCompletion completion) override {
        completion({}, noGeocodingSource());
    }
    void geocodeAddress(const std::string&, PlacesCompletion completion) override {
        completion({}, noGeocodingSource());
    }

private:
    static Error noGeocodingSource() {
        return makeError(LocationManager::ErrorDomain, LocationManager::ErrorLocationUnknown,
                         "No geocoding source on this device");
    }
};

// Guards both installedProvider and installedPrompt, which hand out bare references: hold it for
// as long as the reference is used.
std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<LocationProvider>& installedProvider() {
    static std::shared_ptr<LocationProvider> provider = std::make_shared<NoLocationProvider>();
    return provider;
}

std::atomic<bool>& servicesEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

LocationManager::AuthorizationPrompt& installedPrompt() {
    static LocationManager::AuthorizationPrompt prompt;
    return prompt;
}

bool authorized(LocationAuthorizationStatus status) {
    return status == LocationAuthorizationStatus::AuthorizedAlways || status == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

}  // namespace

// Haversine formula, with the angles in radians. One degree of latitude on the same meridian gives
// about 111,195 m. Longitudes 179 and -179 differ by 358 degrees, but the squared sine makes that
// equal to 2 degrees, so the short way across the date line is measured.
double Location::distanceFrom(const Location& other) const {
    constexpr double EarthRadius = 6371008.8;
    constexpr double Radians = M_PI / 180.0;
    const double dLat = (other.latitude - latitude) * Radians;
    const double dLon = (other.longitude - longitude) * Radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(latitude * Radians) * std::cos(other.latitude * Radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * EarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// The constructor is private, so make_shared cannot reach it. Shared ownership is required,
// because weak_from_this gives an empty pointer for an object no shared_ptr owns.
std::shared_ptr<LocationManager> LocationManager::make() { return std::shared_ptr<LocationManager>(new LocationManager()); }

// Returns an owning copy, so a provider in use outlives its replacement by setProvider.
std::shared_ptr<LocationProvider> LocationManager::provider() {
    std::lock_guard lock(providerMutex());
    return installedProvider();
}

void LocationManager::setProvider(std::shared_ptr<LocationProvider> provider) {
    std::lock_guard lock(providerMutex());
    installedProvider() = provider ? std::move(provider) : std::make_shared<NoLocationProvider>();
}

LocationAuthorizationStatus LocationManager::authorizationStatus() { return provider()->authorizationStatus(); }

bool LocationManager::locationServicesEnabled() { return servicesEnabled(); }

void LocationManager::setLocationServicesEnabled(bool enabled) { servicesEnabled() = enabled; }

void LocationManager::setAuthorizationPrompt(AuthorizationPrompt prompt) {
    std::lock_guard lock(providerMutex());
    installedPrompt() = std::move(prompt);
}

void LocationManager::requestWhenInUseAuthorization() {
    if (authorizationStatus() != LocationAuthorizationStatus::NotDetermined) return;
    AuthorizationPrompt prompt;
    {
        // Copied out so the prompt runs unlocked: it may answer at once or install another
        // provider, which takes this same non-recursive mutex.
        std::lock_guard lock(providerMutex());
        prompt = installedPrompt();
    }
    if (!prompt) return;
    std::weak_ptr<LocationManager> weak = weak_from_this();
    prompt([weak] {
        // The prompt may answer on any thread, hence the move to the main queue.
        DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            if (!self) return;
            std::shared_ptr<LocationManagerDelegate> delegate;
            {
                std::lock_guard lock(self->mutex_);
                delegate = self->delegate_.lock();
            }
            if (delegate) delegate->locationManagerDidChangeAuthorization(*self);
        });
    });
}

double LocationManager::desiredAccuracy() const {
    std::lock_guard lock(mutex_);
    return desiredAccuracy_;
}

void LocationManager::setDesiredAccuracy(double metres) {
    std::lock_guard lock(mutex_);
    desiredAccuracy_ = metres;
}

double LocationManager::distanceFilter() const {
    std::lock_guard lock(mutex_);
    return distanceFilter_;
}

void LocationManager::setDistanceFilter(double metres) {
    std::lock_guard lock(mutex_);
    distanceFilter_ = metres;
}

void LocationManager::setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

std::optional<Location> LocationManager::location() const {
    std::lock_guard lock(mutex_);
    return location_;
}

void LocationManager::requestLocation() {
    std::weak_ptr<LocationManager> weak = weak_from_this();
    auto deliver = [weak](std::optional<Location> fix, std::optional<Error> error) {
        DispatchQueue::main()->async([weak, fix = std::move(fix), error = std::move(error)] {
            auto self = weak.lock();
            if (!self) return;
            std::shared_ptr<LocationManagerDelegate> delegate;
            {
                std::lock_guard lock(self->mutex_);
                // Stored before the delegate is called, so location() already returns this fix
                // inside the callback. It is stored even without a delegate, and a failure leaves
                // the previous fix in place.
                if (fix) self->location_ = fix;
                delegate = self->delegate_.lock();
            }
            if (!delegate) return;
            if (fix) {
                delegate->locationManagerDidUpdateLocations(*self, {*fix});
            } else {
                // An answer with neither fix nor error still reaches the delegate, as
                // ErrorLocationUnknown.
                delegate->locationManagerDidFailWithError(
                    *self, error.value_or(makeError(ErrorDomain, ErrorLocationUnknown, "No fix")));
            }
        });
    };
    // Taken once, so the status check and the request go to the same provider even if another is
    // installed in between.
    auto source = provider();
    if (!authorized(source->authorizationStatus())) {
        deliver(std::nullopt, makeError(ErrorDomain, ErrorDenied, "Location use is not authorised"));
        return;
    }
    source->requestLocation(deliver);
}

}  // namespace platform
