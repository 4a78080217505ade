#pragma once
// One location fix per start, reverse-geocoded; the place and position it found stay as the last
// known ones and "TarvishReporterLocationUpdatedNotification" tells the reporter. Never asks the
// learner for permission: without it nothing happens.

#include <memory>
#include <mutex>
#include <optional>

#include "Platform/services/LocationManager.hpp"

namespace zova {

class TarvishReporterLocationManager final : public platform::LocationManagerDelegate,
                                             public std::enable_shared_from_this<TarvishReporterLocationManager> {
public:
    static constexpr const char* LocationUpdatedNotification = "TarvishReporterLocationUpdatedNotification";
    static constexpr double Accuracy = 5000;

    static std::shared_ptr<TarvishReporterLocationManager> sharedInstance();
    // Tests make their own.
    TarvishReporterLocationManager() = default;

    // On the enabling thread (the main thread at launch); the answer arrives on the main queue.
    void startLocationMonitoring();
    std::optional<platform::Placemark> lastKnownPlaceMark() const;
    std::optional<platform::Location> lastKnownLocation() const;
    bool monitoringLocations() const { return false; }

    void locationManagerDidUpdateLocations(platform::LocationManager& manager,
                                           const std::vector<platform::Location>& locations) override;
    void locationManagerDidFailWithError(platform::LocationManager&, const platform::Error&) override {}

private:
    mutable std::mutex mutex_;
    std::shared_ptr<platform::LocationManager> mgr_;
    std::shared_ptr<platform::Geocoder> geoCoder_;
    std::optional<platform::Placemark> lastKnownPlaceMark_;
    std::optional<platform::Location> lastKnownLocation_;
};

}  // namespace zova
