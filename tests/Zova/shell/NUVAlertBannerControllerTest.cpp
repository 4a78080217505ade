/*
 * Tests the alert banner on a real window: where it lands in its parent, when it fits its message
 * again and when it fades. Each test installs the banner into a new parent controller and lets the
 * driver run until idle, so layout has settled before anything is measured. Animations are stepped
 * by advancing the fixture's time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/shell/NUVAlertBannerController.hpp"

namespace {

using platform::Color;
using platform::DeviceProfile;
using zova::NUVAlertBannerController;
using zova::NUVStoryboardAdditions;

class NUVAlertBannerControllerTest : public UITest {
protected:
    // The base fixture comes first, then the storyboard registrations are emptied, so the
    // registration that follows does not meet one left by an earlier test.
    void SetUp() override {
        UITest::SetUp();
        NUVStoryboardAdditions::resetForTesting();
        ASSERT_TRUE(NUVAlertBannerController::registerScreen());
    }
    // Taken down in the reverse order of SetUp, with the storyboard registrations emptied while
    // the base fixture is still up.
    void TearDown() override {
        NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }
    // The parent becomes the root and is laid out before the banner goes in, since the banner's
    // position depends on the parent's size and safe area. The second run lays out the banner
    // itself. Calling this again replaces the parent, so a loop gets a fresh one each time.
    std::shared_ptr<NUVAlertBannerController> install() {
        parent = std::make_shared<platform::ViewController>();
        window->setRootViewController(parent);
        driver->runUntilIdle();
        auto banner = NUVAlertBannerController::installInVC(parent);
        driver->runUntilIdle();
        return banner;
    }
    std::shared_ptr<platform::ViewController> parent;
};

TEST_F(NUVAlertBannerControllerTest, InstalledAtTheSafeTopAcrossTheWidthTransparentAndInFront) {
    struct Case {
        DeviceProfile profile;
        double fontSize;  // 0: not the tablet's size
    } cases[] = {{DeviceProfile::phone(), 0}, {DeviceProfile::tablet(), NUVAlertBannerController::TabletFontSize}};
    for (const auto& c : cases) {
        driver->applyProfile(c.profile);
        driver->runUntilIdle();
        auto banner = install();
        ASSERT_TRUE(banner) << c.profile.name;
        auto strip = banner->view();
        auto host = parent->view();
        ASSERT_EQ(strip->superview(), host) << c.profile.name;
        EXPECT_EQ(std::count(parent->children().begin(), parent->children().end(), banner), 1);
        // Without a top inset above zero, the next check would also pass for a banner placed at
        // the very top.
        EXPECT_GT(host->safeAreaInsets().top, 0) << c.profile.name;
        EXPECT_DOUBLE_EQ(strip->frame().minY(), host->safeAreaInsets().top) << c.profile.name;
        EXPECT_DOUBLE_EQ(strip->frame().minX(), 0) << c.profile.name;
        EXPECT_DOUBLE_EQ(strip->frame().width(), host->bounds().width()) << c.profile.name;
        EXPECT_GT(strip->frame().height(), 0) << c.profile.name;
        // The banner is installed transparent; showing it is left to animateBanner.
        EXPECT_EQ(strip->alpha(), 0) << c.profile.name;
        // The largest float keeps the strip in front of siblings, including views added after it.
        EXPECT_EQ(strip->layer()->zPosition(), std::numeric_limits<float>::max()) << c.profile.name;
        EXPECT_EQ(strip->backgroundColor(), Color::red()) << c.profile.name;
        // No strings downloaded: the key itself.
        EXPECT_EQ(banner->messageLabel()->text(), NUVAlertBannerController::MessageKey);
        if (c.fontSize > 0) {
            EXPECT_EQ(banner->messageLabel()->font().pointSize(), c.fontSize);
        } else {
            // On the phone only the difference from the tablet's size is checked, so the phone's
            // own font size can change without touching this test.
            EXPECT_NE(banner->messageLabel()->font().pointSize(), NUVAlertBannerController::TabletFontSize);
        }
    }
}

TEST_F(NUVAlertBannerControllerTest, TheMessageIsReFittedOnlyAfterTheSizeChanged) {
    auto banner = install();
    ASSERT_TRUE(banner);
    auto label = banner->messageLabel();
    const double width = banner->view()->bounds().width();
    // The banner remembers the size it last laid out for, and a layout pass at that same size
    // leaves the label alone.
    EXPECT_EQ(banner->lastLayoutSize(), banner->view()->bounds().size);

    // Same size: a frame put on the label by hand stays.
    label->setFrame({{3, 3}, {5, 5}});
    banner->viewDidLayoutSubviews();
    EXPECT_EQ(label->frame().size, (platform::Size{5, 5}));

    // New size: fitted to the strip's new width, less the insets.
    banner->view()->setBounds({{0, 0}, {width - 100, banner->view()->bounds().height()}});
    banner->viewDidLayoutSubviews();
    EXPECT_EQ(banner->lastLayoutSize().width, width - 100);
    // For a strip 320 points wide, the new width is 220 and the label may take at most 188. The
    // lower bounds below show that the 5 by 5 frame set by hand was really replaced.
    EXPECT_LE(label->frame().width(), width - 100 - 32);
    EXPECT_GT(label->frame().width(), 5);
    EXPECT_GT(label->frame().height(), 5);
}

TEST_F(NUVAlertBannerControllerTest, FadesOnlyWhenTheOpacityDiffers) {
    auto banner = install();
    ASSERT_TRUE(banner);
    auto strip = banner->view();
    // The steps build on each other: hide while hidden, show, show again, hide. Only the second
    // and fourth change the opacity, so only they may add an animation.
    struct Step {
        bool show;
        bool animates;
        double alpha;
    } steps[] = {{false, false, 0}, {true, true, 1}, {true, false, 1}, {false, true, 0}};
    for (const auto& step : steps) {
        banner->animateBanner(step.show);
        EXPECT_EQ(!strip->layer()->animations().isEmpty(), step.animates) << step.show;
        // The view's opacity takes its final value as soon as the fade starts; the animation only
        // affects what is drawn meanwhile. That is why it is read before time advances.
        EXPECT_EQ(strip->alpha(), step.alpha) << step.show;
        // Finishes the fade, so that the next step starts with no animation and a leftover one
        // cannot be taken for its own.
        advance(NUVAlertBannerController::FadeDuration);
        driver->runUntilIdle();
        EXPECT_TRUE(strip->layer()->animations().isEmpty()) << "done after a second";
    }
}

}  // namespace
