/*
 * Checks the rotation answers for each device profile, and a bar tint that is set before the
 * controller's view exists. The rotation cases apply a profile to the driver and then ask a fresh
 * controller; the tint case puts controllers in the window and lets the driver go idle before it
 * reads their bars. The app-wide tint is static state shared with other tests, so that case clears
 * it at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Zova/kit/NUVNavigationController.hpp"

namespace {

using platform::Color;
using platform::DeviceProfile;
using zova::NUVNavigationController;

class NUVNavigationControllerTest : public UITest {};

TEST_F(NUVNavigationControllerTest, PhoneStaysInPortraitOtherDevicesTurn) {
    struct Case {
        DeviceProfile profile;
        bool autorotates;
        // The tablet's 30 is 2 + 4 + 8 + 16, so it holds the phone's single bit and three more.
        unsigned mask;
    } cases[] = {
        {DeviceProfile::phone(), false, 2},
        {DeviceProfile::tablet(), true, 30},
    };
    for (const auto& c : cases) {
        driver->applyProfile(c.profile);
        driver->runUntilIdle();
        // Built after the profile is applied, so it cannot carry an answer over from the previous
        // case.
        NUVNavigationController navigation;
        EXPECT_EQ(navigation.shouldAutorotate(), c.autorotates) << c.profile.name;
        EXPECT_EQ(navigation.supportedInterfaceOrientations(), c.mask) << c.profile.name;
    }
}

TEST_F(NUVNavigationControllerTest, ATintGivenBeforeLoadingIsOnTheBar) {
    platform::NavigationBar::setAppearanceTintColor(Color::gray());
    const Color orange{1, 0.5, 0, 1};

    auto tinted = std::make_shared<NUVNavigationController>();
    tinted->setNavigationBarTintColor(orange);
    // Setting the tint must not load the view, so the controller has to hold the colour until
    // loading.
    ASSERT_FALSE(tinted->isViewLoaded());
    tinted->setViewControllers({std::make_shared<platform::ViewController>()}, false);
    window->setRootViewController(tinted);
    driver->runUntilIdle();
    ASSERT_TRUE(tinted->isViewLoaded());
    EXPECT_EQ(tinted->navigationBar()->tintColor(), orange);

    // Without a tint the bar keeps the app-wide one.
    auto plain = std::make_shared<NUVNavigationController>();
    plain->setViewControllers({std::make_shared<platform::ViewController>()}, false);
    window->setRootViewController(plain);
    driver->runUntilIdle();
    EXPECT_EQ(plain->navigationBar()->tintColor(), Color::gray());
    platform::NavigationBar::setAppearanceTintColor(std::nullopt);
}

}  // namespace
