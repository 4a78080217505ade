#include "Zova/admin/ui/AdminGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"

namespace zova {

void registerAdminGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("admin.support", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<SupportViewController>()));
    });
}

}  // namespace zova
