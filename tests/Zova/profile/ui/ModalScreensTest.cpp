// The least screens shown in a stack of their own: the scene factories make the right classes,
// each is titled and its Done item closes it; the profile pushed onto a tab's stack has none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"
#include "Zova/web/ui/AboutViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/BarControls.hpp"

namespace profile_modalscreenstest {
namespace {

using platform::NavigationController;
using platform::ViewController;
using zova::NUVStoryboardAdditions;

// Fixture with a bare root controller, host, from which a test can present a stack. The scene
// factories are shared by all tests, so SetUp resets them before registering the profile screens
// and TearDown resets them again, leaving nothing registered for the next test.
class ModalScreensTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        NUVStoryboardAdditions::resetForTesting();
        // Comes after the reset, since the factories used below rely on what is registered here.
        zova::registerProfileScreens();
        host = std::make_shared<ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    void TearDown() override {
        host.reset();
        NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }

    std::shared_ptr<ViewController> host;
};

TEST_F(ModalScreensTest, TheScenesMakeTheProfileScreens) {
    auto profile = NUVStoryboardAdditions::instantiateProfileVC();
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::ProfileViewController>(profile));
    // The cast gives null when the scene is not a navigation stack, and the assertion below then
    // stops the test before the pointer is used.
    auto registration = std::dynamic_pointer_cast<NavigationController>(NUVStoryboardAdditions::instantiateRegisterNavVC());
    ASSERT_TRUE(registration);
    ASSERT_EQ(registration->viewControllers().size(), 1u);
    // Compares addresses. The first stack is still held by registration, so a second one cannot
    // reuse its address and pass or fail by chance.
    EXPECT_NE(NUVStoryboardAdditions::instantiateRegisterNavVC(), registration) << "a new stack each time";
}

// Presents each stack from the same host in turn. A screen that failed to close would also disturb
// the next case, where the check on the presented controller stops the test.
TEST_F(ModalScreensTest, DoneClosesEachScreenShownModally) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<NavigationController>()> make;
        const char* title;
    };
    auto inStack = [](std::shared_ptr<ViewController> screen) { return NavigationController::withRoot(screen); };
    // Each entry holds a function, so its screen is built only when its turn comes. The first
    // three screens are wrapped in a stack here; the registration factory already returns one and
    // is only cast. Its first screen has an empty title.
    const Case cases[] = {
        {"support", [&] { return inStack(std::make_shared<zova::SupportViewController>()); }, "Need Help?"},
        {"about", [&] { return inStack(std::make_shared<zova::AboutViewController>()); }, "About"},
        {"profile", [&] { return inStack(NUVStoryboardAdditions::instantiateProfileVC()); }, "Profile"},
        {"registration",
         [] { return std::dynamic_pointer_cast<NavigationController>(NUVStoryboardAdditions::instantiateRegisterNavVC()); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = c.make();
        ASSERT_TRUE(stack);
        host->present(stack, true);
        // The presentation is animated, so it has to finish before the bar is searched for Done.
        driver->settle();
        ASSERT_EQ(host->presentedViewController(), stack);
        EXPECT_EQ(stack->topViewController()->title(), c.title);
        ASSERT_TRUE(driver->tapBarItem("Done")) << driver->lastFailure();
        driver->settle();
        EXPECT_EQ(host->presentedViewController(), nullptr);
    }
}

TEST_F(ModalScreensTest, TheProfileOnATabsStackLeavesByItsBackButtonOnly) {
    auto tab = NavigationController::withRoot(std::make_shared<ViewController>());
    window->setRootViewController(tab);
    // The profile goes on top of a plain first screen, so there is something to go back to, and
    // this stack is the window's root instead of being presented.
    tab->pushViewController(NUVStoryboardAdditions::instantiateProfileVC(), false);
    driver->runUntilIdle();
    EXPECT_TRUE(tab->topViewController()->navigationItem()->rightBarButtonItems().empty());
    // Looks for the button through the driver as well, which does not depend on which side of the
    // bar it would be on.
    EXPECT_FALSE(driver->tapBarItem("Done"));
}

TEST_F(ModalScreensTest, TheSidebarToggleShowsInTheSplitViewAtRegularWidth) {
    barcontrols::expectSidebarToggleFollowsTheWidth(*window, *driver, std::make_shared<zova::ProfileViewController>());
}

}  // namespace
}  // namespace profile_modalscreenstest
