/*
 * Decides, for a table of sizes, whether a view of that size fills the screen in landscape. The
 * sizes are asked about under a tablet profile, and two of them again after rotation, which shows
 * that the answer rests on the screen's two side lengths and not on how the device is held. The
 * last test takes the window away and expects a size that was accepted to be refused.
 */
#include <gtest/gtest.h>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/kit/SplitViewHelpers.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace splithelperstest {
namespace {

using platform::Size;
using zova::SplitViewHelpers;

class SplitViewHelpersTest : public UITest {};

TEST_F(SplitViewHelpersTest, FullScreenLandscapeIsExactlyTheScreenWiderThanTall) {
    struct Case {
        const char* name;
        Size size;
        bool expected;
    };
    // The tablet's screen is 768 x 1024.
    const Case cases[] = {
        {"landscape, the whole screen", {1024, 768}, true},
        {"portrait, the whole screen", {768, 1024}, false},
        {"landscape beside another app", {694, 768}, false},
        {"landscape, two thirds", {1000, 768}, false},
        {"landscape, shorter than the screen", {1024, 700}, false},
        {"square", {768, 768}, false},
        {"wider than the screen", {1366, 768}, false},
        {"empty", {0, 0}, false},
    };
    // The expected answers hold only for this profile's screen, so it is applied before the first
    // question.
    driver->applyProfile(platform::DeviceProfile::tablet());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitViewHelpers::isFullScreenLandscape(c.size), c.expected);
    }
    // The screen's orientation does not matter, only its sides.
    ASSERT_TRUE(driver->rotate(platform::InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    EXPECT_TRUE(SplitViewHelpers::isFullScreenLandscape({1024, 768}));
    EXPECT_FALSE(SplitViewHelpers::isFullScreenLandscape({768, 1024}));
}

TEST_F(SplitViewHelpersTest, WithoutAWindowNothingIsFullScreenLandscape) {
    driver->applyProfile(platform::DeviceProfile::tablet());
    // Shows that the size is accepted while the window exists, so the refusal below comes from
    // losing it.
    ASSERT_TRUE(SplitViewHelpers::isFullScreenLandscape({1024, 768}));
    window.reset();
    driver->runUntilIdle();
    EXPECT_FALSE(SplitViewHelpers::isFullScreenLandscape({1024, 768}));
}

}  // namespace
}  // namespace splithelperstest
