#pragma once
// What a photo-library fetch keeps and in what order: a plain value. Without a sort the assets
// come by file name; a fetch limit of 0 keeps them all.

#include <cstddef>
#include <optional>

#include "Platform/services/PhotoAsset.hpp"

namespace platform {

struct PhotoFetchOptions {
    enum class Sort { FileName, CreationDateAscending, CreationDateDescending };

    std::optional<PhotoAsset::MediaType> mediaType;
    Sort sort = Sort::FileName;
    std::size_t fetchLimit = 0;
};

}  // namespace platform
