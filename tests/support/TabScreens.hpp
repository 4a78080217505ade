#pragma once
// Checks shared by the tests of the app's top-level screens: the screen shown as the root of a
// tab's navigation controller (large titles preferred), in the window, laid out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/kit/VestraNavigationController.hpp"

namespace tabscreens {

// The navigation controller the screen is shown in.
inline std::shared_ptr<zova::VestraNavigationController> show(platform::Window& window, platform::TestDriver& driver,
                                                               const std::shared_ptr<platform::ViewController>& screen) {
    auto navigation = zova::VestraNavigationController::withViewControllers({screen});
    window.setRootViewController(navigation);
    driver.settle();
    return navigation;
}

// The title in the bar, large or not, and the list covering the whole screen on the system
// background.
inline void expectTitledList(platform::TestDriver& driver, const std::shared_ptr<platform::ViewController>& screen,
                             const std::shared_ptr<platform::View>& list, const std::string& title, bool largeTitle) {
    ASSERT_TRUE(list);
    EXPECT_EQ(screen->title(), title);
    auto bar = screen->navigationController()->navigationBar();
    EXPECT_EQ(bar->showsLargeTitle(), largeTitle);
    EXPECT_TRUE(driver.findByText(title)) << driver.lastFailure();
    EXPECT_EQ(list->superview(), screen->view());
    EXPECT_EQ(list->frame(), screen->view()->bounds());
    EXPECT_GT(list->frame().height(), 0);
    ASSERT_TRUE(screen->view()->backgroundColor());
}

}  // namespace tabscreens
