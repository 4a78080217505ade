#pragma once
// What the image picker tells its delegate (held weakly) once, on main, after it dismissed
// itself: the picked or captured media, or that the learner cancelled.

#include "Platform/pickers/ImagePickerMediaInfo.hpp"

namespace platform {

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPickingMedia(ImagePickerController& picker, const ImagePickerMediaInfo& info) = 0;
    virtual void imagePickerDidCancel(ImagePickerController& /*picker*/) {}
};

}  // namespace platform
