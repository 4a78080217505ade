#pragma once
// NUVCommon's path of a downloaded spotlight video, which stands on the content store's folders
// (a layer above the foundation library that holds NUVCommon).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zova {

struct NUVCommonMedia {
    // videosRootPath joined with "Spotlight-<asset ID>.<the URL's path extension>". The kind is
    // not used. Nothing without the folder, for text that is no URL, or for an extension that is
    // not part of one file name.
    [[nodiscard]] static std::optional<std::string> videoPathForType(std::int64_t type, std::int64_t assetID,
                                                                     std::string_view videoURL);
};

}  // namespace zova
