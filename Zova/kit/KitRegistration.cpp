#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/gallery/KitTextGallery.hpp"

namespace zova {

void registerKitLayouts() {}

void registerKitScreens(platform::ScreenCatalogue& catalogue) {
    registerKitTextScreens(catalogue);
}

}  // namespace zova
