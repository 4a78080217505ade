/*
 * Registers the support, feedback and diagnostics screens in the screen catalogue. Each entry is a
 * function that builds its controllers when it is run and makes them the root of the window it is
 * given, so no controller is created at registration.
 */
#include "Zova/admin/ui/AdminGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/admin/ui/NUVDiagnosticsViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"

namespace zova {

void registerAdminGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("admin.support", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<SupportViewController>()));
    });
    // With a fixture screenshot (the app's logo) and the IDs of a web content asset.
    catalogue.registerScreen("admin.feedback", [](platform::Window& window) {
        auto stack = NUVProfileFeedbackViewController::makeNavigationController();
        // The cast is unchecked: it relies on makeNavigationController putting the feedback form
        // first in its stack. If another controller came first, the calls below would act on the
        // wrong type.
        auto form = std::static_pointer_cast<NUVProfileFeedbackViewController>(stack->viewControllers().front());
        form->attachAppScreenShot(platform::Image::named("ZovaLogo"));
        form->setAssetID(2007);
        form->setPrincipalAssetID(2001);
        window.setRootViewController(stack);
    });
    catalogue.registerScreen("admin.diagnostics", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<NUVDiagnosticsViewController>()));
    });
}

}  // namespace zova
