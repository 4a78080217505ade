#pragma once
// The pickers' gallery pages over sample photos of their own: the photo picker's grid of pictures
// ("gallery.photoPicker"), the image picker's crop screen on a picked landscape photo
// ("gallery.imagePicker.crop") and the camera screen on a canned capture ("gallery.camera").

namespace platform {

class ScreenCatalogue;

void registerPickersGallery(ScreenCatalogue& catalogue);

}  // namespace platform
