#include "Zova/demo/DemoDriver.hpp"

#include <ostream>
#include <string>

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/achievements/ui/NotificationBannerView.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {

bool DemoDriver::showAchievementBanner() {
    const char* step = "Achievement banner";
    auto tabs = root();
    if (!tabs) return failed(step, "the app has no root controller");
    auto discover = tabs->discoverNavigationController();
    if (tabs->selectedViewController() != discover) {
        auto item = discover ? discover->tabBarItem() : nullptr;
        auto button = item ? tabs->tabBar()->buttonFor(*item) : nullptr;
        if (!button) return failed(step, "Discover is not on the tab bar");
        if (!driver_.tap(button)) return failed(step, driver_.lastFailure());
    }
    // The banner display shows the launch's awards one after another: the next one in place.
    auto banner = std::dynamic_pointer_cast<NotificationBannerView>(tabs->notificationBannerView);
    if (!banner) return failed(step, "the root controller has no achievement banner");
    const double margin = NUVAppRootViewController::CompactBannerMargin;
    auto inPlace = [&] {
        auto window = platform::Window::keyWindow();
        return tabs->selectedViewController() == discover && window && banner->superview() == window &&
               !banner->layer()->hasAnimations() && banner->frame().minY() > 0 && banner->frame().minY() <= margin + 0.5;
    };
    if (!waitFor(step, inPlace)) return false;
    record("DiscoverWithTheAchievementBanner");
    auto title = banner->titleLabel() ? banner->titleLabel()->text().value_or("") : std::string();
    out_ << step << ": \"" << title << "\" over Discover\n";
    return true;
}

}  // namespace zova
