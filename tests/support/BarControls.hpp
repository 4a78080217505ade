#pragma once
// Checks of the bar controls every top-level screen carries: the sidebar toggle while the screen
// is the secondary column of a split view at regular width, and the profile button of the tab
// screens at compact width, which presents the profile screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"

namespace barcontrols {

inline std::shared_ptr<platform::BarButtonItem> sidebarToggle(platform::ViewController& screen) {
    const auto& items = screen.navigationItem()->leftBarButtonItems();
    if (items.size() != 1 || !items.front()->image() || items.front()->image()->name() != "sidebar.left") return nullptr;
    return items.front();
}

inline std::shared_ptr<platform::Button> profileButton(platform::ViewController& screen) {
    const auto& items = screen.navigationItem()->rightBarButtonItems();
    if (items.size() != 1) return nullptr;
    return std::dynamic_pointer_cast<platform::Button>(items.front()->customView());
}

// The screen as the root of the content column of a landscape tablet's split view: the toggle
// when it appears; gone once the window is narrowed to compact, back at regular width.
inline void expectSidebarToggleFollowsTheWidth(platform::Window& window, platform::TestDriver& driver,
                                               const std::shared_ptr<platform::ViewController>& screen) {
    driver.applyProfile(platform::DeviceProfile::tablet());
    driver.resizeWindow({1024, 768});
    auto split = std::make_shared<platform::SplitViewController>();
    split->setViewControllers({platform::NavigationController::withRoot(std::make_shared<platform::ViewController>()),
                               zova::VestraNavigationController::withViewControllers({screen})});
    window.setRootViewController(split);
    driver.settle();
    auto toggle = sidebarToggle(*screen);
    ASSERT_TRUE(toggle) << "regular width in the split view";
    EXPECT_EQ(toggle->target(), split);
    EXPECT_EQ(toggle->action().name, platform::SplitViewController::DisplayModeActionName);

    driver.resizeWindow({320, 768});
    driver.settle();
    EXPECT_FALSE(sidebarToggle(*screen)) << "compact";
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItems().empty());

    driver.resizeWindow({1024, 768});
    driver.settle();
    EXPECT_TRUE(sidebarToggle(*screen)) << "regular again";
}

// On a phone: the profile button, whose tap presents the profile scene's screen as the root of a
// new navigation controller; on a tablet at regular width no button, back on a phone a new one.
inline void expectProfileButtonPresentsTheProfile(platform::Window& window, platform::TestDriver& driver,
                                                  const std::shared_ptr<platform::ViewController>& screen) {
    zova::NUVStoryboardAdditions::resetForTesting();
    std::weak_ptr<platform::ViewController> made;
    ASSERT_TRUE(zova::NUVStoryboardAdditions::addScreen(zova::NUVStoryboardAdditions::ProfileStoryboardName, "SBIDProfileVC", [&made] {
        auto profile = std::make_shared<platform::ViewController>();
        made = profile;
        return profile;
    }));
    window.setRootViewController(zova::VestraNavigationController::withViewControllers({screen}));
    driver.settle();
    auto button = profileButton(*screen);
    ASSERT_TRUE(button);
    EXPECT_TRUE(driver.tap(button)) << driver.lastFailure();
    driver.settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_FALSE(made.expired());
    ASSERT_EQ(presented->viewControllers().size(), 1u);
    EXPECT_EQ(presented->viewControllers().front(), made.lock());
    presented->dismiss(false);
    driver.settle();

    driver.applyProfile(platform::DeviceProfile::tablet());
    driver.settle();
    EXPECT_FALSE(profileButton(*screen)) << "regular width";
    driver.applyProfile(platform::DeviceProfile::phone());
    driver.settle();
    auto again = profileButton(*screen);
    EXPECT_TRUE(again);
    EXPECT_NE(again, button);
    zova::NUVStoryboardAdditions::resetForTesting();
}

// A tint the navigation controller's bar was given over the screen is put back when another
// screen is pushed over it.
inline void expectBarTintRestoredWhenLeaving(platform::Window& window, platform::TestDriver& driver,
                                             const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = zova::VestraNavigationController::withViewControllers({screen});
    window.setRootViewController(navigation);
    driver.settle();
    auto bar = navigation->navigationBar();
    platform::Color own(0.2, 0.4, 0.6, 1);
    bar->setTintColor(own);
    zova::overrideNavBarTintWith(*navigation, platform::Color::lightGray());
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver.settle();
    EXPECT_EQ(bar->tintColor(), own);
}

}  // namespace barcontrols
