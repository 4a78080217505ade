#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

#include "Zova/discover/ui/DiscoverGallery.hpp"

namespace zova {

void registerDiscoverUiLayouts() { registerDiscoverHeaderLayouts(); }

void registerDiscoverUiScreens(platform::ScreenCatalogue& catalogue) {
    registerDiscoverUiLayouts();
    registerDiscoverGallery(catalogue);
    registerDiscoverHeaderGallery(catalogue);
    registerDiscoverRouterGallery(catalogue);
}

}  // namespace zova
