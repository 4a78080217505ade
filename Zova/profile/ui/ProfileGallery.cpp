/*
 * Registers the profile screens with the catalogue, each as a name and a closure that fills a
 * window. Registering builds no screen: a closure makes a new controller each time it runs and
 * sets it as the window's root, so no state is shared between showings.
 */
#include "Zova/profile/ui/ProfileGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/profile/ui/AccountInformationViewController.hpp"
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
    // Grouped on a phone; the tablet profile shows the inset-grouped style links give it there.
    catalogue.registerScreen("profile.accountinformation", [](platform::Window& window) {
        // The style is a constructor argument, so the width is read before the controller is made.
        // A later change of size class is not followed here.
        bool regular = window.traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
        auto style = regular ? platform::ListView::Style::InsetGrouped : platform::ListView::Style::Grouped;
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<AccountInformationViewController>(style)));
    });
    catalogue.registerScreen("profile.registernav", [](platform::Window& window) {
        // This function already returns a navigation controller, so it isn't wrapped in another as
        // the screens above are.
        window.setRootViewController(makeRegisterNavigationController());
    });
}

}  // namespace zova
