/*
 * Puts the quiz banner into the screen catalogue, on a plain background with sample texts.
 * registerEventsGallery registers the banner's layout and then a factory that sets a new stage as
 * the window's root controller; the stage loads the banner when its own view loads.
 */
#include "Zova/events/ui/EventsGallery.hpp"

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"

namespace zova {

namespace {

// The banner as the root controller shows it: across the bottom of the screen, its height the
// banner's own above the bottom safe area.
class QSPBannerStage : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        auto banner = NUVCourseQSPAvailableView::load();
        // Without a banner the stage stays an empty background.
        if (!banner) return;
        banner->setTitle("Store Opening Essentials");
        // Reads back the title set just above, so the dereference depends on that order.
        banner->titleLabel()->setText("A quiz is available (" + *banner->title() + ")");
        banner->tapHereButton()->setTitle("Tap here to open it");
        // Otherwise constraints derived from the banner's frame would compete with those below.
        // The banner must also be in root before they are activated, as they tie the two together.
        banner->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(banner);
        auto safe = root->safeAreaLayoutGuide();
        // The top is measured from the safe area but the bottom from the root view, so a bottom
        // inset of 34 makes the banner Height + 34 tall.
        platform::LayoutConstraint::activate({
            banner->topAnchor().constraintEqualTo(safe->bottomAnchor(), -NUVCourseQSPAvailableView::Height),
            banner->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
            banner->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
            banner->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        });
    }
};

}  // namespace

void registerEventsGallery(platform::ScreenCatalogue& catalogue) {
    NUVCourseQSPAvailableView::registerLayout();
    catalogue.registerScreen("events.qspavailable", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<QSPBannerStage>());
    });
}

}  // namespace zova
