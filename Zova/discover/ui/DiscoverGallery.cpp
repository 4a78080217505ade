#include "Zova/discover/ui/DiscoverGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"

namespace zova {

void registerDiscoverGallery(platform::ScreenCatalogue& catalogue) {
    // A collection's detail as a route pushes it while the collection screens are not there yet.
    catalogue.registerScreen("discover.entityinfo", [](platform::Window& window) {
        // A plain root below the detail, so the detail is shown as a pushed screen.
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle("Discover");
        auto navigation = platform::NavigationController::withRoot(home);
        window.setRootViewController(navigation);
        auto detail = std::make_shared<ContentStandInViewController>(
            ContentScreenHooks::CollectionDetailClass,
            std::vector<ContentStandInViewController::Fact>{{"collection", "Store Opening Basics (ID 8201)"},
                                                            {"parent", "Welcome Path (ID 8200)"}});
        // Pushed without animation, so the final state is there at once.
        navigation->pushViewController(detail, false);
    });
}

}  // namespace zova
