/*
 * Fills the screen catalogue with the web screens: the About screen is registered directly, and
 * the remaining ones come from gallery functions that are handed the same catalogue.
 */
#include "Zova/web/ui/WebScreensGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/web/ui/AboutViewController.hpp"
#include "Zova/web/ui/ContentPlayersGallery.hpp"
#include "Zova/web/ui/InteractivityGallery.hpp"
#include "Zova/web/ui/ProgramRewardGallery.hpp"
#include "Zova/web/ui/WebViewerDownloadGallery.hpp"
#include "Zova/web/ui/WebViewerGallery.hpp"
#include "Zova/web/ui/WebViewerVideoGallery.hpp"

namespace zova {

void registerWebScreensGallery(platform::ScreenCatalogue& catalogue) {
    // The lambda captures nothing, so it can outlive this call, and each run puts a newly made
    // About screen at the root of its own navigation stack.
    catalogue.registerScreen("About", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<AboutViewController>()));
    });
    registerInteractivityGallery(catalogue);
    registerWebViewerGallery(catalogue);
    registerWebViewerDownloadGallery(catalogue);
    registerWebViewerVideoGallery(catalogue);

    registerProgramRewardGallery(catalogue);

    registerContentPlayersGallery(catalogue);
}

}  // namespace zova
