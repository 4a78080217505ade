#pragma once
// The two size limits of an application's log files, in bytes: the file-size limit, at which the
// current log file is finished for upload, and the storage limit of the Upload folder, above
// which its oldest files are trimmed. Sizes and limits are 32-bit floats (counts above 2^24 are
// rounded), as the stored limits have always been compared.

#include <cstdint>
#include <string>

namespace trackline {

class StorageMonitor {
public:
    StorageMonitor(float thresholdFileSize, float thresholdStorageSize)
        : thresholdFileSize_(thresholdFileSize), thresholdStorageSize_(thresholdStorageSize) {}

    float thresholdFileSize() const { return thresholdFileSize_; }
    float thresholdStorageSize() const { return thresholdStorageSize_; }

    // A file of exactly the limit is over it. Unreadable attributes count as 0 bytes (and are
    // printed).
    bool isFileSizeExceeded(const std::string& path) const;
    bool isFileSizeExceeded(std::uint64_t bytes) const;

private:
    const float thresholdFileSize_;
    const float thresholdStorageSize_;
};

}  // namespace trackline
