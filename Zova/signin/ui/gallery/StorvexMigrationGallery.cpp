/*
 * Registers the store-migration screens, either under the enterprise edition's bundle or under the
 * current one. The update and delete screens share storvexGalleryShow, which prepares the URL
 * answers and the bundle, asks the factory for the controller and settles the layout before the
 * bundle changes back. The product-sheet screen builds its view directly, since it needs the sheet
 * flag, and settles while animations are set to end at once.
 */
#include "Zova/signin/ui/gallery/StorvexMigrationGallery.hpp"

#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/signin/ui/PortraitHostingController.hpp"
#include "Zova/signin/ui/StorvexForceUpdateView.hpp"
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"
#include "Zova/signin/ui/gallery/StorvexEditionBundle.hpp"

namespace zova {

namespace {

constexpr const char* StorvexGalleryPage = "https://store.example/zova";
constexpr std::int32_t StorvexGalleryProduct = 1234567;
// The bundle identifier under which the enterprise variants are built; the other variants leave
// the main bundle alone.
constexpr const char* StorvexGalleryEnterprise = "com.qum.trelby.zova.app";

// Layout can queue work on the main loop, and that work can change the views again, so layout runs
// on both sides of the drain. The drain repeats until a pass handles nothing, because one task may
// queue another.
void storvexGallerySettle(platform::Window& window) {
    window.layoutIfNeeded();
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    window.layoutIfNeeded();
}

// Built and laid out while the main bundle is the enterprise edition's, so the screens decide as
// that build does.
void storvexGalleryShow(platform::Window& window, bool enterprise, bool deleteScreen) {
    if (deleteScreen) {
        // Both editions installed, answered as the app answers them.
        platform::ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{"zovapublic", "zovaenterprise"});
        // A hook already in place is kept, which also covers showing a second delete screen.
        if (!platform::Application::externalCanOpenHook().isInstalled()) {
            platform::Application::externalCanOpenHook().install(platform::ExternalURLOpener::canOpen);
        }
    }
    // Lives to the end of this function, past the settling below; null means the current main
    // bundle stays. When it ends, the window still holds the screen, which by then has been laid
    // out.
    std::unique_ptr<StorvexEditionBundle> edition;
    if (enterprise) edition = std::make_unique<StorvexEditionBundle>(StorvexGalleryEnterprise);
    std::shared_ptr<platform::ViewController> screen;
    if (deleteScreen) {
        screen = StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorvexGalleryPage,
                                                                                                       StorvexGalleryProduct);
    } else {
        screen = StorvexMigrationViewFactory::createStorvexAppUpdateViewControllerWithStorvexURL(StorvexGalleryPage,
                                                                                                StorvexGalleryProduct);
    }
    window.setRootViewController(screen);
    storvexGallerySettle(window);
}

}  // namespace

void registerStorvexMigrationGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("signin.storvexUpdate", [](platform::Window& window) { storvexGalleryShow(window, true, false); });
    catalogue.registerScreen("signin.updateRequired", [](platform::Window& window) { storvexGalleryShow(window, false, false); });
    for (bool enterprise : {true, false}) {
        catalogue.registerScreen(enterprise ? "signin.storvexDelete.enterprise" : "signin.storvexDelete.store",
                                 [enterprise](platform::Window& window) { storvexGalleryShow(window, enterprise, true); });
    }
    catalogue.registerScreen("signin.storvexUpdate.sheet", [](platform::Window& window) {
        // Given to the store before the view exists, so the product can be found as soon as the
        // sheet asks for it.
        platform::StoreCatalogue::setProducts({{StorvexGalleryProduct, "Zova", platform::StoreCatalogue::Answer::Loads}});
        // As after the button: the sheet flag starts set.
        auto screen = std::make_shared<PortraitHostingController>(StorvexForceUpdateView(StorvexGalleryPage, StorvexGalleryProduct, true));
        screen->view()->setBackgroundColor(platform::SystemColor::systemGray6());
        window.setRootViewController(screen);
        // The sheet comes up animated: shown at its end.
        platform::Animation::setEndsImmediately(true);
        storvexGallerySettle(window);
        // The switch is process-wide, so it is turned back for screens shown afterwards.
        platform::Animation::setEndsImmediately(false);
    });
}

}  // namespace zova
