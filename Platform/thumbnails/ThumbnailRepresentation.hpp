#pragma once
// A file's thumbnail: its image (at the request's scale, aspect-fit inside the requested size) and
// the kind it is.

#include <memory>

#include "Platform/thumbnails/ThumbnailRequest.hpp"

namespace platform {

class Image;

struct ThumbnailRepresentation {
    std::shared_ptr<Image> image;
    ThumbnailRequest::RepresentationType type = ThumbnailRequest::Thumbnail;
};

}  // namespace platform
