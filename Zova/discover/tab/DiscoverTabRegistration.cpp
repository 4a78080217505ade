#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"

namespace zova {

void registerDiscoverTabLayouts() {
    registerDiscoverUiLayouts();
    registerShortVideoUiLayouts();
    registerSpotlightCellLayouts();
    OptInProgramCell::registerLayout();
}

void registerDiscoverTabScreens(platform::ScreenCatalogue& catalogue) {
    // Discover's ui registers its own with its screens (its options screen may be given once).
    registerShortVideoUiLayouts();
    registerSpotlightCellLayouts();
    OptInProgramCell::registerLayout();
    registerShortVideoUiScreens(catalogue);
    registerSpotlightCellGallery(catalogue);
    registerSpotlightListGallery(catalogue);
    registerDiscoverScreenGallery(catalogue);
}

}  // namespace zova
