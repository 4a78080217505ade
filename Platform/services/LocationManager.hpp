#pragma once
// A location manager over the process's LocationProvider (the geocoder is Geocoder.hpp). The
// manager asks for one fix at a time and tells its delegate on the main queue. Authorisation is
// read from the provider; asking the user for it goes through the installed prompt (none on Linux,
// so nothing is asked), and the device's location-services switch is a process-wide setting.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/services/Location.hpp"
#include "Platform/services/LocationProvider.hpp"

namespace platform {

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) = 0;
    virtual void locationManagerDidFailWithError(LocationManager& manager, const Error& error) = 0;
    // The user answered an authorisation request this manager made.
    virtual void locationManagerDidChangeAuthorization(LocationManager& /*manager*/) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr std::int64_t ErrorLocationUnknown = 0;
    static constexpr std::int64_t ErrorDenied = 1;
    static constexpr const char* ErrorDomain = "platform.LocationError";

    [[nodiscard]] static std::shared_ptr<LocationManager> make();
    // The process's provider (never null); setting null puts back the one without a source.
    static std::shared_ptr<LocationProvider> provider();
    static void setProvider(std::shared_ptr<LocationProvider> provider);
    static LocationAuthorizationStatus authorizationStatus();
    // The most precise fixes the source can give.
    static constexpr double AccuracyBest = -1;
    // The device's location-services switch; on unless set off.
    static bool locationServicesEnabled();
    static void setLocationServicesEnabled(bool enabled);
    // What asks the user for when-in-use authorisation: it calls `answered` once the user chose
    // (after which the provider reports the choice), on any thread. Empty: nobody to ask.
    using AuthorizationPrompt = std::function<void(std::function<void()> answered)>;
    static void setAuthorizationPrompt(AuthorizationPrompt prompt);

    double desiredAccuracy() const;
    void setDesiredAccuracy(double metres);
    double distanceFilter() const;
    void setDistanceFilter(double metres);
    // Held weakly.
    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate);
    // One fix: the delegate hears it (or the failure) on the main queue. Without authorisation it
    // fails with ErrorDenied.
    void requestLocation();
    // Asks through the prompt while the status is not determined; once answered the delegate hears
    // of it on the main queue. Otherwise nothing happens.
    void requestWhenInUseAuthorization();
    // The last fix the delegate was told of.
    std::optional<Location> location() const;

private:
    LocationManager() = default;
    mutable std::mutex mutex_;
    double desiredAccuracy_ = 0;
    double distanceFilter_ = 0;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    std::optional<Location> location_;
};


}  // namespace platform
