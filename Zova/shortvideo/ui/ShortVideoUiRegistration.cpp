/*
 * Gathers the register and install calls of the short-video groups behind three entry points, so a
 * new group has to be added to each list that concerns it.
 */
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"

#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"

namespace zova {

void registerThumbnailLayouts() {
    ZOVAPlusCell::registerLayout();
    ZovaPlusAssetListCell::registerLayout();
}

void registerShortVideoUiLayouts() {
    registerThumbnailLayouts();
    registerPageLayouts();
    registerPagerLayouts();
    registerFilterLayouts();
    registerGridLayouts();
}

void registerShortVideoUiScreens(platform::ScreenCatalogue& catalogue) {
    // Layouts come first, because the gallery screens dequeue cells whose layouts are found by
    // name.
    registerShortVideoUiLayouts();
    registerThumbnailGallery(catalogue);
    registerPageGallery(catalogue);
    registerPagerGallery(catalogue);
    registerFilterGallery(catalogue);
    registerGridGallery(catalogue);
}

void installShortVideoScreens() {
    installPagerScreens();
    installGridScreens();
}

}  // namespace zova
