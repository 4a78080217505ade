#pragma once
// Where an image picker takes its pictures from, and whether that source can be used here: the
// photo library always (it is a folder), the camera only while its stand-in holds captures
// (CameraStandIn). Any thread.

namespace platform {

enum class ImagePickerSourceType { PhotoLibrary, Camera };

bool isImagePickerSourceTypeAvailable(ImagePickerSourceType source);

}  // namespace platform
