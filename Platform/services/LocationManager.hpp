#pragma once
// A location manager over the process's LocationProvider (the geocoder is Geocoder.hpp). The
// manager asks for one fix at a time and tells its delegate on the main queue. Authorisation is
// only read: nothing here asks the user for it.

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

    double desiredAccuracy() const;
    void setDesiredAccuracy(double metres);
    double distanceFilter() const;
    void setDistanceFilter(double metres);
    // Held weakly.
    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate);
    // One fix: the delegate hears it (or the failure) on the main queue. Without authorisation it
    // fails with ErrorDenied.
    void requestLocation();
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
