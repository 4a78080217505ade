#include "Zova/kit/gallery/KitMaintenanceGallery.hpp"

#include <memory>

#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"

namespace zova {

void registerKitMaintenanceAndStripScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.maintenance", [](platform::Window& window) {
        auto screen = std::make_shared<NUVMaintenanceViewController>();
        screen->setMaintenanceType(NUVMaintenanceViewController::ServerMaintenanceType);
        window.setRootViewController(screen);
    });
}

}  // namespace zova
