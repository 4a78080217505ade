/*
 * Asks the platform for one position, has it reverse-geocoded and keeps the result. The start call
 * leads to the delegate callback, which hands the position to the geocoder, whose completion
 * stores place and position and posts the notification. The mutex guards the shared fields and is
 * released before the request, the geocoding and the post.
 */
#include "Zova/telemetry/reporter/TarvishReporterLocationManager.hpp"

#include "Platform/runtime/NotificationCenter.hpp"

namespace zova {

std::shared_ptr<TarvishReporterLocationManager> TarvishReporterLocationManager::sharedInstance() {
    static const auto shared = std::make_shared<TarvishReporterLocationManager>();
    return shared;
}

void TarvishReporterLocationManager::startLocationMonitoring() {
    const auto status = platform::LocationManager::authorizationStatus();
    if (status != platform::LocationAuthorizationStatus::AuthorizedAlways &&
        status != platform::LocationAuthorizationStatus::AuthorizedWhenInUse)
        return;
    std::shared_ptr<platform::LocationManager> manager;
    {
        std::lock_guard lock(mutex_);
        if (!mgr_) {
            mgr_ = platform::LocationManager::make();
            mgr_->setDesiredAccuracy(Accuracy);
            mgr_->setDistanceFilter(Accuracy);
            // shared_from_this needs an owning shared_ptr, so an instance made on the stack would
            // throw here.
            mgr_->setDelegate(shared_from_this());
        }
        if (!geoCoder_) geoCoder_ = std::make_shared<platform::Geocoder>();
        manager = mgr_;
    }
    // monitoringLocations is constantly false, so each authorised start asks for a fresh fix with
    // the same manager.
    if (!monitoringLocations()) manager->requestLocation();
}

std::optional<platform::Placemark> TarvishReporterLocationManager::lastKnownPlaceMark() const {
    std::lock_guard lock(mutex_);
    return lastKnownPlaceMark_;
}

std::optional<platform::Location> TarvishReporterLocationManager::lastKnownLocation() const {
    std::lock_guard lock(mutex_);
    return lastKnownLocation_;
}

void TarvishReporterLocationManager::locationManagerDidUpdateLocations(platform::LocationManager& manager,
                                                                       const std::vector<platform::Location>&) {
    auto latest = manager.location();
    if (!latest) return;
    std::shared_ptr<platform::Geocoder> geocoder;
    {
        std::lock_guard lock(mutex_);
        geocoder = geoCoder_;
    }
    if (!geocoder) return;
    // Weak, so a pending lookup doesn't keep the object alive; the callback just stops once it is
    // gone.
    std::weak_ptr<TarvishReporterLocationManager> weak = weak_from_this();
    const platform::Location geocoded = *latest;
    geocoder->reverseGeocodeLocation(geocoded, [weak, geocoded](const std::vector<platform::Placemark>& places,
                                                                const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        // A failed lookup leaves the earlier place and position untouched.
        if (!self || error) return;
        {
            std::lock_guard lock(self->mutex_);
            // No match clears the old place, so it isn't paired with the position of a newer fix.
            self->lastKnownPlaceMark_ = places.empty() ? std::nullopt : std::optional(places.front());
            self->lastKnownLocation_ = geocoded;
        }
        // Posted after the lock is released: an observer that reads lastKnownLocation during the
        // post would otherwise deadlock on the mutex.
        platform::NotificationCenter::defaultCenter().post(LocationUpdatedNotification, self.get());
    });
}

}  // namespace zova
