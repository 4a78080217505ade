#pragma once
// The stored file behind a photo-library asset: a plain value.

#include <cstdint>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct PhotoAssetResource {
    std::string originalFilename;
    std::uint64_t fileSize = 0;

    // "filename" (text) and "fileSize" (integer bytes); null for other keys.
    [[nodiscard]] Value valueForKey(const std::string& key) const {
        if (key == "filename") return originalFilename;
        if (key == "fileSize") return static_cast<std::int64_t>(fileSize);
        return Value();
    }
};

}  // namespace platform
