#pragma once
// A growable byte buffer with a position, behind a C stream, so that an archive held in memory
// goes through the same stream code as one on disk.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace trackline {

class MemoryFile : public std::enable_shared_from_this<MemoryFile> {
public:
    [[nodiscard]] static std::shared_ptr<MemoryFile> make(platform::Data data);

    platform::Data data;
    std::int64_t offset = 0;

    // A C stream over this file; the stream keeps the file alive until it is closed. Writable
    // unless the mode starts with "r" without ending in "+" (or is empty); "a" starts at the end.
    // Opening never truncates.
    std::FILE* openStream(const std::string& mode);

    std::int64_t readBytes(std::span<std::uint8_t> buffer);
    std::int64_t writeBytes(std::span<const std::uint8_t> buffer);
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1 for any other origin or
    // a position below zero (the position is then unchanged).
    std::int64_t reposition(std::int64_t distance, int whence);

private:
    explicit MemoryFile(platform::Data bytes) : data(std::move(bytes)) {}
};

}  // namespace trackline
