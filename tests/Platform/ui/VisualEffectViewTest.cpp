#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "UITestFixture.hpp"
#include "tests/support/ImagePixels.hpp"

namespace ui_visualeffectviewtest {

using namespace platform;

class VisualEffectViewTest : public UITest {};

// The blur of a rounded effect view stays inside its corners: outside the rounding the picture
// under it is left as it was, inside it is blurred and tinted.
TEST_F(VisualEffectViewTest, ARoundedBlurLeavesWhatLiesOutsideItsCornersAlone) {
    auto root = add<View>(window, Rect{0, 0, 160, 160});
    root->setBackgroundColor(Color::red());
    auto corner = add<View>(root, Rect{14, 14, 12, 12});
    corner->setBackgroundColor(Color::blue());
    auto blur = add<VisualEffectView>(root, Rect{20, 20, 100, 100}, BlurStyle::Regular);
    blur->layer()->setCornerRadius(30);
    blur->setClipsToBounds(true);
    auto picture = snapshot(*root, 1, true);
    ASSERT_TRUE(picture);
    using zovatest::distance;
    using zovatest::pixelOf;
    using zovatest::rgbOf;
    // Inside the effect's frame but outside its rounded corner: the blue square as it was.
    EXPECT_LE(distance(pixelOf(*picture, 22, 22), rgbOf(0x0000FF)), 2);
    // The middle: red under the light tint, no longer pure red.
    EXPECT_GT(distance(pixelOf(*picture, 70, 70), rgbOf(0xFF0000)), 40);
    // Outside the effect view altogether: untouched.
    EXPECT_LE(distance(pixelOf(*picture, 150, 150), rgbOf(0xFF0000)), 2);
}

}  // namespace ui_visualeffectviewtest
