#pragma once
// The image cache's files: one PNG per image kind and item under NUVPersistentService's
// imagesRootPath, and the parameter that asks the content host to resize or crop each kind to
// the device's pixel width. The image fetcher and the imports that drop stale images share this
// table. Any thread.
//
// Kinds 3 and 5 (and 4 and 6) share a file name: a resized and a cropped collection image of one
// item occupy the same file. A kind outside the table has neither a name nor a parameter.

#include <optional>
#include <string>

#include "Zova/store/NUVImageType.hpp"

namespace zova {

struct NUVImageFiles {
    // The kind's file name with the identifier in it, which is also the download's identifier;
    // nothing for an unknown kind, and (logged) when the name would not be one plain file name
    // (an identifier holding "/" or NUL, say).
    [[nodiscard]] static std::optional<std::string> identifierForImageType(std::int64_t type,
                                                                           const std::string& identifier);
    // The text appended to the image URL: a resize or crop to W (the screen scale times 374 on a
    // phone, 414 on a tablet; badges: times 108 and 260), "?output-format=png", or empty text.
    [[nodiscard]] static std::optional<std::string> resizeParamForImageType(std::int64_t type);
    // imagesRootPath joined with the file name; nothing without the folder or the name.
    [[nodiscard]] static std::optional<std::string> imagePathForType(std::int64_t type, std::int64_t ID);
    [[nodiscard]] static std::optional<std::string> imagePathForTypeIdentifier(std::int64_t type,
                                                                               const std::string& identifier);
};

}  // namespace zova
