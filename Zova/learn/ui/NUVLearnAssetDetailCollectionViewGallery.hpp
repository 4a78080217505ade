#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// learn.pager: the bare asset pager, half-way between two pages, each page's picture shifted by
// its distance from the centre.
void registerAssetPagingGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
