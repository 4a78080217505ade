/*
 * Answers whether a log file has reached the size limit: the path overload reads the size from the
 * file's attributes and hands it to the byte overload, which makes the comparison.
 */
#include "Trackline/files/StorageMonitor.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline {

bool StorageMonitor::isFileSizeExceeded(const std::string& path) const {
    platform::Error error;
    const auto attributes = platform::FileManager::defaultManager().attributesOfItem(path, &error);
    if (!attributes) Console::print(error.localizedDescription());
    return isFileSizeExceeded(attributes ? attributes->size : 0);
}

bool StorageMonitor::isFileSizeExceeded(std::uint64_t bytes) const {
    return thresholdFileSize_ <= static_cast<float>(bytes);
}

}  // namespace trackline
