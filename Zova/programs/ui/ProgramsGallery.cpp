#include "Zova/programs/ui/ProgramsGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramDeviceRegistrationViewController.hpp"

namespace zova {

void registerProgramsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.deviceregistration", [](platform::Window& window) {
        window.setRootViewController(
            platform::NavigationController::withRoot(std::make_shared<ProgramDeviceRegistrationViewController>()));
    });
}

}  // namespace zova
