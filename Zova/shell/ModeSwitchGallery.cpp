/*
 * Builds the main screen for a fixture learner and presents the refresh alert on it, all before
 * the builder returns.
 */
#include "Zova/shell/ModeSwitchGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

void registerModeSwitchGallery(platform::ScreenCatalogue& catalogue) {
    // The main screen's screens come with the shell's gallery, registered before this one.
    catalogue.registerScreen("shell.refreshAlert", [](platform::Window& window) {
        // The learner goes into the shared session before the root is created, so that the tabs
        // are built for a signed-in session. It stays there after the screen is shown.
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = 1001;
        NUVAppSession::sharedSession().setLearnerDetails(details);
        auto root = NUVAppRootViewController::create();
        window.setRootViewController(root);
        root->initTabs();
        root->configureNavigationForCurrentTraits();
        root->tabBar()->setAlpha(1);
        auto navigation = root->discoverNavigationController();
        // Discover may have no navigation controller or an empty stack; the alert is then
        // presented on the root itself.
        std::shared_ptr<platform::ViewController> host = navigation ? navigation->topViewController() : nullptr;
        if (!host) host = root;
        host->present(NUVAppRootViewController::makeRefreshAlert(nullptr), false);
        window.layoutIfNeeded();
    });
}

}  // namespace zova
