/*
 * Checks what the root controller answers about rotation on phones and tablets, with a stub screen
 * pushed onto the Discover stack to give its own answers. The tests present the main screen first,
 * because the push goes through the Discover navigation controller. A table covers device and top
 * screen, a second test really turns a phone and watches the tab bar, and a third pins down a side
 * effect on the banner.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Zova/kit/NUVAutorotateOverriding.hpp"
#include "tests/Zova/shell/NUVAppRootViewControllerTestSupport.hpp"

namespace rootrotationtest {
namespace {

namespace Mask = platform::InterfaceOrientationMask;
using platform::InterfaceOrientation;

// A screen that decides about rotation itself.
class TurningScreen : public platform::ViewController, public zova::NUVAutorotateOverriding {
public:
    // The two answers are independent, so a refusing screen can still offer landscape in its mask;
    // the table relies on that.
    TurningScreen(bool allows, unsigned mask) : allows_(allows), mask_(mask) {}
    bool shouldAutorotate() const override { return allows_; }
    unsigned supportedInterfaceOrientations() const override { return mask_; }

private:
    bool allows_;
    unsigned mask_;
};

class NUVAppRootViewControllerRotationTest : public roottest::RootControllerTest {
protected:
    void pushOnDiscover(const std::shared_ptr<platform::ViewController>& screen) {
        root->discoverNavigationController()->pushViewController(screen, false);
        driver->settle();
    }
};

// Phones: portrait only, unless the top screen of the selected tab adopts the interface and
// allows turning; tablets: every orientation whatever the top screen says.
TEST_F(NUVAppRootViewControllerRotationTest, TheRulesByDeviceAndTopScreen) {
    enum class Top { Plain, Allowing, Refusing, AllowingBelowAPlainOne };
    struct Case {
        const char* what;
        bool tablet;
        Top top;
        bool autorotates;
        unsigned mask;
    };
    // Portrait plus one landscape side: neither the phone's portrait default nor the tablet's full
    // mask, so this value in a result must come from the screen.
    const unsigned own = Mask::Portrait | Mask::LandscapeLeft;
    const Case cases[] = {
        {"phone, plain screen", false, Top::Plain, true, Mask::Portrait},
        {"phone, allowing screen", false, Top::Allowing, true, own},
        {"phone, refusing screen", false, Top::Refusing, false, Mask::Portrait},
        {"phone, allowing screen not on top", false, Top::AllowingBelowAPlainOne, true, Mask::Portrait},
        {"tablet, plain screen", true, Top::Plain, true, Mask::All},
        {"tablet, refusing screen", true, Top::Refusing, true, Mask::All},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setRootViewController(nullptr);
        root.reset();
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        // At 600 wide the tablet shows tabs instead of the split view, so the three-tab check and
        // the push on Discover work as on a phone.
        if (c.tablet) driver->resizeWindow({600, 1024});
        presentMainScreen();
        ASSERT_EQ(root->viewControllers().size(), 3u);
        if (c.top == Top::Allowing || c.top == Top::AllowingBelowAPlainOne) pushOnDiscover(std::make_shared<TurningScreen>(true, own));
        if (c.top == Top::Refusing) pushOnDiscover(std::make_shared<TurningScreen>(false, own));
        // The allowing screen was pushed just above, so the plain one now covers it and the phone
        // falls back to portrait.
        if (c.top == Top::AllowingBelowAPlainOne) pushOnDiscover(std::make_shared<platform::ViewController>());
        EXPECT_EQ(root->shouldAutorotate(), c.autorotates);
        EXPECT_EQ(root->supportedInterfaceOrientations(), c.mask);
        // Adopting the interface is what counts here, not the answer: a refusing screen is still
        // found, even on the tablet, where its refusal has no effect.
        EXPECT_EQ(bool(root->activeAutorotateOverridingViewController()),
                  c.top == Top::Allowing || c.top == Top::Refusing);
    }
}

TEST_F(NUVAppRootViewControllerRotationTest, APhoneTurnsOnlyForAScreenThatAllowsItAndThenHidesTheTabBar) {
    presentMainScreen();
    EXPECT_FALSE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_FALSE(root->tabBar()->isHidden());

    pushOnDiscover(std::make_shared<TurningScreen>(true, Mask::Portrait | Mask::Landscape));
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    driver->settle();
    // The vertical size class is compact in landscape: no tab bar.
    EXPECT_TRUE(root->tabBar()->isHidden());
    // The bar is hidden without the tabs being removed.
    EXPECT_EQ(root->viewControllers().size(), 3u);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::Portrait));
    driver->settle();
    EXPECT_FALSE(root->tabBar()->isHidden());
}

TEST_F(NUVAppRootViewControllerRotationTest, AskingOnAPhoneMovesTheBannerToTheBottomEdge) {
    presentMainScreen();
    auto banner = root->notificationBanner;
    ASSERT_TRUE(banner);
    root->view()->addSubview(banner);
    // The x of 12 and the height of 72 survive, while y and width are worked out again: in an area
    // 800 high, y becomes 728.
    banner->setFrame({12, 40, 200, 72});
    (void)root->shouldAutorotate();
    platform::Rect area = root->view()->bounds();
    EXPECT_EQ(banner->frame(), (platform::Rect{12, area.height() - 72, area.width(), 72}));
}

}  // namespace
}  // namespace rootrotationtest
