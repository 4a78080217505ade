/*
 * Answers true for the photo library without consulting CameraStandIn, which decides for any other
 * value.
 */
#include "Platform/services/ImagePickerSourceType.hpp"

#include "Platform/services/CameraStandIn.hpp"

namespace platform {

bool isImagePickerSourceTypeAvailable(ImagePickerSourceType source) {
    return source == ImagePickerSourceType::PhotoLibrary || CameraStandIn::isAvailable();
}

}  // namespace platform
