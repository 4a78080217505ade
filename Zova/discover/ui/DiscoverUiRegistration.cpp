/*
 * Gathers the registrations of the Discover pieces behind two calls. Registering the screens
 * registers the layouts first, so the catalogue's caller needs no separate layout call; after that
 * each piece adds its own screens to the catalogue.
 */
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

#include "Zova/discover/ui/DiscoverGallery.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"

namespace zova {

void registerDiscoverUiLayouts() {
    registerDiscoverHeaderLayouts();
    RoundedSupplementaryFooterView::registerLayout();
    registerDiscoverOptionsLayouts();
    registerDiscoverRowsLayouts();
}

void registerDiscoverUiScreens(platform::ScreenCatalogue& catalogue) {
    registerDiscoverUiLayouts();
    registerDiscoverGallery(catalogue);
    registerDiscoverHeaderGallery(catalogue);
    registerDiscoverRouterGallery(catalogue);
    registerDiscoverContentViewsGallery(catalogue);
    registerDiscoverOptionsGallery(catalogue);
    registerDiscoverRowsGallery(catalogue);
}

}  // namespace zova
