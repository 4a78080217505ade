#pragma once
// What an image picker hands over: a picture (the original and, when editing was allowed, its
// centred square crop) or a movie (where its file lies), with the media type. A plain value.

#include <memory>
#include <optional>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/URL.hpp"

namespace platform {

class Image;

struct ImagePickerMediaInfo {
    ContentType mediaType = ContentType::image();
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;
    std::optional<URL> mediaURL;
};

}  // namespace platform
