#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/gallery/KitLayoutGallery.hpp"
#include "Zova/kit/gallery/KitMaintenanceGallery.hpp"

namespace zova {

void registerKitLayouts() { ResourceImageView::registerLayout(); }

void registerKitScreens(platform::ScreenCatalogue& catalogue) {
    registerKitLayoutScreens(catalogue);
    registerKitMaintenanceAndStripScreens(catalogue);
}

}  // namespace zova
