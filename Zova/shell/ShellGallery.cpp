/*
 * Fills the catalogue with four shell screens, each built only when its closure is run with a
 * window. The two root-controller entries first write a fixture learner and a syncing flag into
 * the shared session, because the root controller behaves differently during a sync. The two
 * banner entries share one helper and leave the session alone. Scenes and layouts are registered
 * once, ahead of the entries that depend on them.
 */
#include "Zova/shell/ShellGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/NUVNotificationBannerTavix.hpp"
#include "Zova/shell/ShellScreens.hpp"

namespace zova {

namespace {

void signInFixtureLearner(bool syncing) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 1001;
    auto& session = NUVAppSession::sharedSession();
    // The session is shared, so these values remain after the entry that set them. Each root entry
    // therefore sets both the learner and the flag itself.
    session.setLearnerDetails(details);
    session.setSyncing(syncing);
}

// A banner of that layout across the bottom of a plain screen, with fixture texts.
void showBanner(platform::Window& window, const char* layout) {
    auto screen = std::make_shared<platform::ViewController>();
    window.setRootViewController(screen);
    auto root = screen->view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    auto objects = platform::LayoutResource::load(layout, screen);
    // The banner must be the first object of the layout. With an empty layout or a first object of
    // another type, the plain screen is left without a banner.
    auto banner = objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVNotificationBanner>(objects.front());
    if (!banner) return;
    banner->titleLabel()->setText("Badge earned: Fast Starter");
    banner->titleDescription()->setText("You finished three courses this week");
    banner->bannerImageView()->setImage(platform::Image::named("ZovaLogo"));
    platform::Rect area = root->bounds();
    double inset = window.safeAreaInsets().bottom;
    // The banner keeps 8 points from the sides and from the bottom safe area. In a 400 by 800 area
    // with an inset of 34 it is 384 wide and its lower edge lies at 758, whatever its height.
    banner->setFrame({8, area.height() - inset - NUVNotificationBanner::BannerHeight - 8, area.width() - 16,
                      NUVNotificationBanner::BannerHeight});
    // When the screen resizes, the width stretches and the top margin gives way, so the side and
    // bottom gaps stay as set above.
    banner->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    root->addSubview(banner);
}

}  // namespace

void registerShellGallery(platform::ScreenCatalogue& catalogue) {
    registerShellScreens();
    registerProfileScreens();
    (void)SearchViewController::registerScreen();
    NUVNotificationBanner::registerLayout();

    catalogue.registerScreen("shell.main", [](platform::Window& window) {
        // The flag must be false before the root is made, or the root would arrange no screens.
        signInFixtureLearner(false);
        auto root = NUVAppRootViewController::create();
        window.setRootViewController(root);
        // The tabs are set up before they are arranged for the traits, and by then the root is
        // already in the window.
        root->initTabs();
        root->configureNavigationForCurrentTraits();
        root->tabBar()->setAlpha(1);
        if (auto forYou = root->forYouViewController()) forYou->tabBarItem()->setBadgeValue("2");
    });
    catalogue.registerScreen("shell.syncing", [](platform::Window& window) {
        // While the sync runs, the root arranges nothing.
        signInFixtureLearner(true);
        auto root = NUVAppRootViewController::create();
        window.setRootViewController(root);
        (void)root->view();
        // The view is asked for above, before loadingView is used, so that loading has run by the
        // time the text is shown.
        root->loadingView->setHidden(false);
    });
    catalogue.registerScreen("shell.banner.phone", [](platform::Window& window) { showBanner(window, NUVNotificationBanner::LayoutName); });
    catalogue.registerScreen("shell.banner.tablet",
                             [](platform::Window& window) { showBanner(window, NUVNotificationBannerTavix::LayoutName); });
}

}  // namespace zova
