/*
 * Lays out a bar with three tabs under a phone and a tablet profile and checks where the icons,
 * titles and badge come to lie. Each pass applies its profile, builds a new controller, makes it
 * the root and forces layout before measuring. The positions are compared in the bar's own
 * coordinates.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "UITestFixture.hpp"

namespace ui_tabbarlayouttest {

using namespace platform;

// Three tabs with icons, the middle one with a badge: stacked on a phone, side by side in a
// tablet's regular width; the badge at the icon's top trailing corner and clear of the title.
class TabBarLayoutTest : public UITest {};

TEST_F(TabBarLayoutTest, ItemsFollowTheSizeClassAndBadgesSitAtTheIcon) {
    struct Case {
        const char* name;
        DeviceProfile profile;
        bool sideBySide;
    };
    const Case cases[] = {{"phone", DeviceProfile::phone(), false}, {"tablet", DeviceProfile::tablet(), true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the controller is built, so that the bar is laid out for this size class
        // from the start.
        driver->applyProfile(c.profile);
        auto tabs = std::make_shared<TabBarController>();
        std::vector<std::shared_ptr<ViewController>> screens;
        for (auto [title, symbol] : {std::pair{"Learn", "book"}, {"Events", "compass"}, {"Profile", "person.crop.circle"}}) {
            auto screen = std::make_shared<ViewController>();
            screen->setTabBarItem(std::make_shared<TabBarItem>(title, systemImageNamed(symbol, SymbolConfiguration::withPointSize(22))));
            screens.push_back(screen);
        }
        screens[1]->tabBarItem()->setBadgeValue(std::string("New"));
        tabs->setViewControllers(screens);
        window->setRootViewController(tabs);
        driver->runUntilIdle();
        // The frames are read directly below, so any layout still pending has to be done first.
        window->layoutIfNeeded();

        auto bar = tabs->tabBar();
        EXPECT_EQ(bar->laysItemsSideBySide(), c.sideBySide);
        for (auto& screen : screens) {
            auto button = bar->buttonFor(*screen->tabBarItem());
            // Icon and title lie inside the button, so their bounds are converted to the bar's
            // space before they are compared with the slot and the badge.
            Rect icon = button->imageView()->convertRect(button->imageView()->bounds(), bar.get());
            Rect title = button->titleLabel()->convertRect(button->titleLabel()->bounds(), bar.get());
            Rect slot = button->frame();
            EXPECT_TRUE(slot.contains(icon) && slot.contains(title));
            if (c.sideBySide) {
                EXPECT_GE(title.minX(), icon.maxX() + 4) << "title beside the icon";
                EXPECT_NEAR(title.midY(), icon.midY(), 1);
            } else {
                EXPECT_GE(title.minY(), icon.maxY()) << "title under the icon";
                EXPECT_NEAR(title.midX(), icon.midX(), 1);
            }
            auto badge = bar->badgeFor(*screen->tabBarItem());
            // Items without a value have a badge too, but a hidden one, so only the middle tab
            // goes on to the checks below.
            if (badge->isHidden()) continue;
            Rect b = badge->frame();
            // One point in from the icon's right edge, and at least one below the badge's top so
            // as not to test its very edge. An icon with its top at 10 and right edge at 40, under
            // a badge starting at 4, gives (39, 10).
            EXPECT_TRUE(b.contains({icon.maxX() - 1, std::max(icon.minY(), b.minY() + 1)})) << "over the icon's top trailing corner";
            EXPECT_LE(b.minY(), icon.minY());
            EXPECT_FALSE(b.intersects(title)) << "clear of the title";
        }
    }
}

}  // namespace ui_tabbarlayouttest
