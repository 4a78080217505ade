#pragma once
// What an editor gets of a photo-library asset: a plain value.

#include <optional>

#include "Platform/foundation/URL.hpp"
#include "Platform/services/PhotoAsset.hpp"

namespace platform {

struct PhotoContentEditingInput {
    PhotoAsset::MediaType mediaType = PhotoAsset::MediaType::Image;
    // The library's own file of an image; none for a video.
    std::optional<URL> fullSizeImageURL;
};

}  // namespace platform
