/*
 * Adds one catalogue screen whose builder installs the banner with installInVC on an empty
 * controller, then replaces its text and makes it visible.
 */
#include "Zova/shell/AlertBannerGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/shell/NUVAlertBannerController.hpp"

namespace zova {

void registerAlertBannerGallery(platform::ScreenCatalogue& catalogue) {
    (void)NUVAlertBannerController::registerScreen();
    catalogue.registerScreen("shell.storeLocationBanner", [](platform::Window& window) {
        auto screen = std::make_shared<platform::ViewController>();
        window.setRootViewController(screen);
        screen->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto banner = NUVAlertBannerController::installInVC(screen);
        // No banner could be made; the screen then stays a plain background.
        if (!banner) return;
        // Fixture text: the catalogue has no downloaded strings.
        banner->messageLabel()->setText("Your store location is still being updated. Some content may not be current yet.");
        // installInVC leaves the strip at alpha 0, so without this the screen would show no
        // banner.
        banner->view()->setAlpha(1);
    });
}

}  // namespace zova
