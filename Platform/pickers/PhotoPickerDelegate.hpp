#pragma once
// What the photo picker tells its delegate (held weakly) once, on main, after it dismissed
// itself: the picked assets, or none when the learner cancelled.

#include <vector>

#include "Platform/pickers/PhotoPickerResult.hpp"

namespace platform {

class PhotoPickerViewController;

class PhotoPickerDelegate {
public:
    virtual ~PhotoPickerDelegate() = default;
    virtual void pickerDidFinishPicking(PhotoPickerViewController& picker, const std::vector<PhotoPickerResult>& results) = 0;
};

}  // namespace platform
