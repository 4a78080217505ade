#pragma once
// The photo library's gallery page: the limited-library picker over a folder of sample photos,
// two of them allowed already.

namespace platform {

class ScreenCatalogue;

void registerPhotosGallery(ScreenCatalogue& catalogue);

}  // namespace platform
