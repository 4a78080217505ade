#include <gtest/gtest.h>

#include "Platform/ui/core/SystemColor.hpp"

namespace ui_opaqueseparatorcolortest {

using namespace platform;

// What the see-through separator shows when drawn on the background.
Color over(const Color& top, const Color& bottom) {
    auto mix = [&](double a, double b) { return a * top.a + b * (1 - top.a); };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1};
}

TEST(OpaqueSeparatorColorTest, TheSeparatorOnTheBackgroundInBothStyles) {
    for (auto style : {UserInterfaceStyle::Light, UserInterfaceStyle::Dark}) {
        SCOPED_TRACE(style == UserInterfaceStyle::Light ? "light" : "dark");
        Color opaque = SystemColor::opaqueSeparator().resolved(style);
        Color expected = over(SystemColor::separator().resolved(style), SystemColor::systemBackground().resolved(style));
        EXPECT_EQ(opaque.a, 1.0);
        EXPECT_NEAR(opaque.r, expected.r, 1.0 / 255);
        EXPECT_NEAR(opaque.g, expected.g, 1.0 / 255);
        EXPECT_NEAR(opaque.b, expected.b, 1.0 / 255);
    }
    // Light on white, dark on black: a line that shows on each.
    EXPECT_GT(SystemColor::opaqueSeparator().resolved(UserInterfaceStyle::Light).r, 0.7);
    EXPECT_LT(SystemColor::opaqueSeparator().resolved(UserInterfaceStyle::Dark).r, 0.3);
}

}  // namespace ui_opaqueseparatorcolortest
