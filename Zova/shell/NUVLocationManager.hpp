#pragma once
// The app's location service: asks for access, for authorisation and for one fix with its
// country. The completions given are kept and called again by later answers of the platform;
// all of them run on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/services/Location.hpp"
#include "Platform/services/LocationManager.hpp"

namespace zova {

class NUVLocationManager {
public:
    using AccessCompletion = std::function<void(bool granted)>;
    using AuthorizationCompletion = std::function<void(platform::LocationAuthorizationStatus status)>;
    using LocationCompletion =
        std::function<void(const std::optional<platform::Location>& location, const std::optional<std::string>& countryCode)>;

    // Made once, on first use.
    static NUVLocationManager& sharedManager();
    // A platform manager of its own, with this service as its delegate, at the best accuracy.
    NUVLocationManager();
    NUVLocationManager(const NUVLocationManager&) = delete;
    NUVLocationManager& operator=(const NUVLocationManager&) = delete;

    // Services off, restricted or denied: false; authorised: true; undecided: asks, then true
    // for an authorisation, false for a refusal. An empty completion is never called.
    void requestLocationAccessWithCompletion(AccessCompletion completion);
    void requestAuthorizationWithCompletion(AuthorizationCompletion completion);
    // One fix, reverse-geocoded for its ISO country code (none when geocoding fails); a failed fix
    // gives neither.
    void requestCurrentLocationWithCompletion(LocationCompletion completion);

    const std::shared_ptr<platform::LocationManager>& locationManager() const { return locationManager_; }

private:
    class Delegate;
    void didUpdateLocations(const std::vector<platform::Location>& locations);
    void didFail();
    void didChangeAuthorization();

    std::shared_ptr<platform::LocationManager> locationManager_;
    std::shared_ptr<Delegate> delegate_;
    LocationCompletion requestBlock_;
    AuthorizationCompletion authorizationCompletionBlock_;
};

}  // namespace zova
