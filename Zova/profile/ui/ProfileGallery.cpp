#include "Zova/profile/ui/ProfileGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"
#include "Zova/profile/ui/TOSViewController.hpp"

namespace zova {

void registerProfileGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("profile.tos", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<TOSViewController>()));
    });
    catalogue.registerScreen("profile.profile", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<ProfileViewController>()));
    });
    catalogue.registerScreen("profile.registernav", [](platform::Window& window) {
        window.setRootViewController(makeRegisterNavigationController());
    });
}

}  // namespace zova
