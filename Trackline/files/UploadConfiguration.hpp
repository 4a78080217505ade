#pragma once
// When to upload (timer interval, event count, file and storage limits) and, optionally, where.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Trackline/model/Size.hpp"
#include "Trackline/support/Repeater.hpp"

namespace trackline {

class UploadConfiguration {
public:
    // At least 10 seconds and 10 events; both limits 10 MiB; no upload path.
    UploadConfiguration(std::int64_t seconds, std::int64_t eventsCount);

    // The one shared default: every 1800 s or 10 events, 5 MiB limits, and the upload path of
    // Trackline::environment() as it is at first use.
    static std::shared_ptr<UploadConfiguration> defaultConfiguration();
    // A test endpoint of the collection service; nothing reads it.
    static const std::string& testUploadPath();

    Repeater::Interval frequency() const { return frequency_; }
    Size fileSize() const { return fileSize_; }
    std::int64_t eventsCount() const { return eventsCount_; }
    Size storageSize() const { return storageSize_; }
    // None: use the environment's.
    [[nodiscard]] std::optional<std::string> uploadPath() const;
    void setUploadPath(std::optional<std::string> path);

private:
    UploadConfiguration(Repeater::Interval frequency, Size fileSize, std::int64_t eventsCount, Size storageSize,
                        std::optional<std::string> uploadPath);

    const Repeater::Interval frequency_;
    const Size fileSize_;
    const std::int64_t eventsCount_;
    const Size storageSize_;
    mutable std::mutex mutex_;
    std::optional<std::string> uploadPath_;
};

}  // namespace trackline
