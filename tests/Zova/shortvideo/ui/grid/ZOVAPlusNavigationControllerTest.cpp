// The short-video navigation controller decides the status bar and the orientations itself: phones
// in portrait with light content, tablets in every orientation with the default bar, whatever the
// screen inside asks for.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusNavigationController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovaplusnavigationtest {

using platform::InterfaceOrientation;
using platform::StatusBarStyle;

// A screen that would rather have dark content and turn with the device.
class Inside : public platform::ViewController {
public:
    // Both answers differ from what a phone must show, so the phone case fails if the navigation
    // controller passes on the wishes of the screen inside.
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::DarkContent; }
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMask::All; }
};

using ZOVAPlusNavigationControllerTest = UITest;

TEST_F(ZOVAPlusNavigationControllerTest, PhonesStayUprightWithALightBarTabletsTurnWithTheDefaultOne) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        StatusBarStyle style;
        // The expected answer to both turns tried below, landscape and upside down.
        bool turns;
    };
    const Case cases[] = {
        {"phone", platform::DeviceProfile::phone(), StatusBarStyle::LightContent, false},
        {"tablet", platform::DeviceProfile::tablet(), StatusBarStyle::Default, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the screens are made, so that they are built and presented under the
        // right device.
        driver->applyProfile(c.profile);
        auto home = std::make_shared<platform::ViewController>();
        window->setRootViewController(home);
        driver->runUntilIdle();
        auto navigation = zova::ZOVAPlusNavigationController::withRoot(std::make_shared<Inside>());
        // Covers home entirely, so that the bar and the orientations checked below are those of
        // the presented controller.
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        home->present(navigation, false);
        driver->runUntilIdle();
        EXPECT_EQ(window->statusBarStyle(), c.style);
        // The return value tells whether the turn was accepted, and the application's orientation
        // below confirms it separately: on a phone both comparisons give false and the interface
        // does not end up in landscape.
        EXPECT_EQ(driver->rotate(InterfaceOrientation::LandscapeLeft), c.turns);
        driver->runUntilIdle();
        EXPECT_EQ(platform::Application::shared()->interfaceOrientation() == InterfaceOrientation::LandscapeLeft, c.turns);
        EXPECT_EQ(driver->rotate(InterfaceOrientation::PortraitUpsideDown), c.turns) << "upside down only on a tablet";
        (void)driver->rotate(InterfaceOrientation::Portrait);
        // The device has been asked back to portrait by now, and the screens are cleared before
        // the next profile is applied.
        home->dismiss(false);
        driver->runUntilIdle();
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

}  // namespace zovaplusnavigationtest
