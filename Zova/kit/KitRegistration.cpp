#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/gallery/KitLayoutGallery.hpp"
#include "Zova/kit/gallery/KitSmallViewsGallery.hpp"

namespace zova {

void registerKitLayouts() {
    ResourceImageView::registerLayout();
    registerKitSmallViewLayouts();
}

void registerKitScreens(platform::ScreenCatalogue& catalogue) {
    registerKitLayoutScreens(catalogue);
    registerKitSmallViewScreens(catalogue);
}

}  // namespace zova
