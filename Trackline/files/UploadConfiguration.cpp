/*
 * Builds upload settings, either from a caller's seconds and event count or as one shared default
 * made on first use. The limits and the interval are const after construction, so only the upload
 * path is guarded by the mutex.
 */
#include "Trackline/files/UploadConfiguration.hpp"

#include <algorithm>
#include <cmath>

#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/Environment.hpp"

namespace trackline {

UploadConfiguration::UploadConfiguration(Repeater::Interval frequency, Size fileSize, std::int64_t eventsCount,
                                         Size storageSize, std::optional<std::string> uploadPath)
    : frequency_(frequency),
      fileSize_(fileSize),
      eventsCount_(eventsCount),
      storageSize_(storageSize),
      uploadPath_(std::move(uploadPath)) {}

// Raises small values to the minimum before delegating: 3 seconds and 25 events become 10 seconds
// and 25 events. Zero and negative values become 10 too.
UploadConfiguration::UploadConfiguration(std::int64_t seconds, std::int64_t eventsCount)
    : UploadConfiguration(Repeater::Interval::seconds(static_cast<double>(std::max<std::int64_t>(seconds, 10))),
                          Size::bytes(10485760), std::max<std::int64_t>(eventsCount, 10), Size::bytes(10485760),
                          std::nullopt) {}

std::shared_ptr<UploadConfiguration> UploadConfiguration::defaultConfiguration() {
    // Callers share this one object, so setUploadPath on it changes the path for all of them.
    static const std::shared_ptr<UploadConfiguration> shared = [] {
        const double seconds = std::trunc(timeInterval(DispatchTimeInterval::seconds(1800)));
        return std::shared_ptr<UploadConfiguration>(new UploadConfiguration(
            Repeater::Interval::seconds(seconds), Size::bytes(5242880), 10, Size::bytes(5242880),
            Trackline::environment()->uploadPath()));
    }();
    return shared;
}

const std::string& UploadConfiguration::testUploadPath() {
    static const std::string path =
        "https://trackline-test.example.invalid/pmx/tracklineServer/businessareas/utilities/subjectareas/"
        "tracklineServer/proxy/tracklineUploadFiles";
    return path;
}

std::optional<std::string> UploadConfiguration::uploadPath() const {
    // The path is copied out under the lock, so the caller's text stays valid when another thread
    // sets a new one.
    std::lock_guard lock(mutex_);
    return uploadPath_;
}

void UploadConfiguration::setUploadPath(std::optional<std::string> path) {
    std::lock_guard lock(mutex_);
    uploadPath_ = std::move(path);
}

}  // namespace trackline
