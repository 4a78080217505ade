/*
 * Registers four catalogue screens, each of which shows the app's main screen with one banner or
 * prompt over it. Each screen's builder makes a fresh root controller in the window it is given,
 * fills in sample text where the banner needs it, then runs the root's own show method with
 * animations ending at once. The builders share the app session, whose learner details and syncing
 * flag they overwrite and leave set. The layouts are registered before any screen is added.
 */
#include "Zova/shell/RootBannersGallery.hpp"

#include <functional>
#include <memory>
#include <utility>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

namespace {

// The main screen as presented, for a fixture learner.
std::shared_ptr<NUVAppRootViewController> bannersGalleryRoot(platform::Window& window) {
    // The session is filled before the root is created, so whatever the root reads from it while
    // being built or setting up its tabs is already the fixture's.
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 1001;
    NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVAppSession::sharedSession().setSyncing(false);
    auto root = NUVAppRootViewController::create();
    window.setRootViewController(root);
    root->initTabs();
    root->configureNavigationForCurrentTraits();
    root->tabBar()->setAlpha(1);
    // Layout is forced here so that the callers start their banners from a root already laid out
    // in this window.
    window.layoutIfNeeded();
    return root;
}

// The catalogue draws the screen at rest: the slide in (or the presentation) ends at once.
void showBannerAtRest(const std::function<void(std::function<void()>)>& show) {
    // The flag is shared by all animations, so the earlier value is put back rather than false; if
    // it was already true on entry, it stays true afterwards. The null argument reaches the show
    // methods as an empty completion.
    const bool before = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    show(nullptr);
    platform::Animation::setEndsImmediately(before);
}

}  // namespace

void registerRootBannersGallery(platform::ScreenCatalogue& catalogue) {
    NotificationBannerView::registerLayout();
    NUVCourseQSPAvailableView::registerLayout();
    NUVNotificationBanner::registerLayout();
    registerAdminScreens();

    catalogue.registerScreen("shell.root.achievementBanner", [](platform::Window& window) {
        auto root = bannersGalleryRoot(window);
        auto banner = std::dynamic_pointer_cast<NotificationBannerView>(root->notificationBannerView);
        // A banner of another type ends the builder here, leaving the plain main screen; the quiz
        // and store builders skip only the sample text and still run their animation.
        if (!banner) return;
        banner->titleLabel()->setText("Content viewed");
        banner->descriptionLabel()->setText("You earned points for opening new content.");
        banner->bannerLabel()->setText("+10");
        // Capturing the local root by reference works because showBannerAtRest calls the function
        // before it returns and does not keep it.
        showBannerAtRest([&root](auto done) { root->animateBannerWithCompletionBlock(std::move(done)); });
    });
    catalogue.registerScreen("shell.root.quizBanner", [](platform::Window& window) {
        auto root = bannersGalleryRoot(window);
        if (auto quiz = std::dynamic_pointer_cast<NUVCourseQSPAvailableView>(root->qspAvailableView))
            quiz->setTitle("Week one check");
        showBannerAtRest([&root](auto done) { root->animateQSPAvailableBannerWithCompletionBlock(std::move(done)); });
    });
    catalogue.registerScreen("shell.root.storeLocationBanner", [](platform::Window& window) {
        auto root = bannersGalleryRoot(window);
        // The tablet's banner is a kind of the phone's.
        if (auto banner = std::dynamic_pointer_cast<NUVNotificationBanner>(root->notificationBanner)) {
            banner->titleLabel()->setText("Store location updated");
            banner->titleDescription()->setText("Your content now follows Zova Store Riverside.");
            banner->bannerImageView()->setImage(platform::Image::named("ZovaLogo"));
        }
        showBannerAtRest([&root](auto done) { root->animateNotificationBannerWithCompletionBlock(std::move(done)); });
    });
    catalogue.registerScreen("shell.root.screenshotOffer", [](platform::Window& window) {
        auto root = bannersGalleryRoot(window);
        // This presentation takes no completion, so the argument is ignored, and it is given no
        // screenshot.
        showBannerAtRest([&root](auto) { root->presentScreenshotDetectedAlertWtihScreenshot(nullptr); });
    });
}

}  // namespace zova
