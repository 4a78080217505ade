#pragma once
// One picture or video of the photo library, as a fetch found it: a plain value. Its local
// identifier ("<file stem>/L0/001") stays the same for as long as its file does.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct PhotoAsset {
    enum class MediaType { Image, Video };
    static constexpr const char* IdentifierSuffix = "/L0/001";

    // Brace-initialised, so {"<identifier>"} names an asset with nothing else known.
    std::string localIdentifier{};
    MediaType mediaType = MediaType::Image;
    // The clock's time when the library added it; a file that appeared behind the library's back
    // has its birth time, else its modification time.
    Date creationDate{};
    std::uint32_t pixelWidth = 0;
    std::uint32_t pixelHeight = 0;
    // Seconds; 0 for images and for videos the probe could not read.
    double duration = 0;
    // The file stem unless one was set.
    std::string accessibilityLabel{};
    // The file's name inside the library's folder.
    std::string filename{};

    // "filename" (the file's name), "mediaType" ("image", "video"); null for other keys.
    [[nodiscard]] Value valueForKey(const std::string& key) const;
    // The duration as the photo grids show it on a video ("1:05"), rounded to the second.
    [[nodiscard]] std::string durationText() const;
};

}  // namespace platform
