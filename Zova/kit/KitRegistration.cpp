#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/gallery/KitImagesGallery.hpp"

namespace zova {

void registerKitLayouts() {}

void registerKitScreens(platform::ScreenCatalogue& catalogue) {
    registerKitImagesScreens(catalogue);
}

}  // namespace zova
