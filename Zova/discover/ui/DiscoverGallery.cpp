#include "Zova/discover/ui/DiscoverGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"

namespace zova {

void registerDiscoverGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.entityinfo", [](platform::Window& window) {
        ActivityEntityDescription description;
        description.entityType = "ASSET";
        description.entityId = 2001;
        window.setRootViewController(
            platform::NavigationController::withRoot(std::make_shared<ActivityEntityInfoViewController>(description)));
    });
}

}  // namespace zova
