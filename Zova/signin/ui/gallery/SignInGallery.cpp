/*
 * Fills the catalogue with the sign-in screens, each as a named builder that makes a fresh
 * controller and installs it as the window's root when the catalogue runs it. The builders here
 * first register the layouts their controller needs, so a screen does not depend on another having
 * been shown. The polling and store-migration screens come from their own registration functions.
 */
#include "Zova/signin/ui/gallery/SignInGallery.hpp"

#include <memory>

#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"
#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"
#include "Zova/signin/ui/NUVLoginViewController.hpp"
#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"
#include "Zova/signin/ui/SignInRegistration.hpp"
#include "Zova/signin/ui/gallery/LearnerPollingGallery.hpp"
#include "Zova/signin/ui/gallery/StorvexMigrationGallery.hpp"

namespace zova {

void registerSignInGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("signin.screen", [](platform::Window& window) {
        registerSignInLayouts();
        window.setRootViewController(std::make_shared<NUVLoginViewController>());
    });
    catalogue.registerScreen("signin.busy", [](platform::Window& window) {
        registerSignInLayouts();
        auto screen = std::make_shared<NUVLoginViewController>();
        window.setRootViewController(screen);
        screen->showLoginScreen(false);
    });
    registerLearnerPollingGallery(catalogue);
    registerStorvexMigrationGallery(catalogue);
    catalogue.registerScreen("signin.notProvisioned", [](platform::Window& window) {
        NUVUserNotProvisionedViewController::registerLayout();
        window.setRootViewController(std::make_shared<NUVUserNotProvisionedViewController>());
    });
    for (bool required : {true, false}) {
        // The flag is captured by value, since the builder can run after the loop variable is
        // gone.
        catalogue.registerScreen(required ? "signin.forceUpdate.mandatory" : "signin.forceUpdate.optional", [required](platform::Window& window) {
            ForceUpdateViewController::registerLayout();
            auto screen = std::make_shared<ForceUpdateViewController>();
            // Set before the window takes the controller, so the screen first appears in the right
            // variant.
            screen->setIsRequired(required);
            window.setRootViewController(screen);
        });
    }
}

}  // namespace zova
