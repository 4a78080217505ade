/*
 * Registers a catalogue screen that stacks two sample banners. The stage builds them in
 * viewDidLoad through place(), which loads a banner, pins it below the one before it and sets its
 * texts; the stage then hides the part each sample does not use. The banner layout is registered
 * before the screen, and when a banner cannot be loaded the stage stops there and keeps what it
 * has already placed.
 */
#include "Zova/achievements/ui/AchievementBannerViewsGallery.hpp"

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/kit/PaddingLabel.hpp"

namespace zova {

namespace {

// Used above each banner and as the margin on both sides.
constexpr double BannerGap = 12;
constexpr double BannerMaxWidth = 359;

// Two banners as the root controller shows them, at the top of the screen: points earned (the
// badge shown, the image hidden) and a badge earned (the image shown).
class BannerStage : public platform::ViewController {
public:
    // The order matters: the second banner is pinned to the bottom of the first, so the first must
    // be in place before it.
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        auto points = place(nullptr, "Points earned", "10XP \u2022 Completed Resource: Dekto essentials");
        if (!points) return;
        points->bannerImage()->setHidden(true);
        points->bannerLabel()->setText("+10");
        auto badge = place(points, "Badge earned", "Store Opener \u2022 Finished every opening checklist this month");
        if (!badge) return;
        badge->bannerLabel()->setHidden(true);
        badge->bannerImage()->setImage(platform::systemImageNamed("star.circle", platform::SymbolConfiguration::withPointSize(40)));
        badge->bannerImage()->setTintColor(platform::SystemColor::systemOrange());
    }

private:
    // Returns the banner already in the root view and constrained, or null when none could be
    // loaded. A null above means the topmost banner, which hangs from the safe area instead of
    // from another banner.
    std::shared_ptr<NotificationBannerView> place(const std::shared_ptr<NotificationBannerView>& above,
                                                  const std::string& title, const std::string& description) {
        auto banner = NotificationBannerView::load();
        if (!banner) return nullptr;
        auto root = view();
        // Constraints made from the autoresizing mask would conflict with the ones activated
        // below.
        banner->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Added before the constraints are activated, since they need a common ancestor with the
        // root.
        root->addSubview(banner);
        auto safe = root->safeAreaLayoutGuide();
        auto width = banner->widthAnchor().constraintEqualToConstant(BannerMaxWidth);
        // Below required, so the limit to the safe width wins on narrow screens. At a safe width
        // of 320 the limit is 320 - 24 = 296 and the banner is 296 wide; at 430 the limit is 406
        // and it keeps its 359.
        width->setPriority(platform::LayoutPriority::DefaultHigh);
        platform::LayoutConstraint::activate({
            above ? banner->topAnchor().constraintEqualTo(above->bottomAnchor(), BannerGap)
                  : banner->topAnchor().constraintEqualTo(safe->topAnchor(), BannerGap),
            banner->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
            banner->widthAnchor().constraintLessThanOrEqualTo(safe->widthAnchor(), -2 * BannerGap),
            width,
        });
        banner->titleLabel()->setText(title);
        banner->descriptionLabel()->setText(description);
        return banner;
    }
};

}  // namespace

void registerAchievementBannerViewsGallery(platform::ScreenCatalogue& catalogue) {
    NotificationBannerView::registerLayout();
    catalogue.registerScreen("achievements.banner", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<BannerStage>());
    });
}

}  // namespace zova
