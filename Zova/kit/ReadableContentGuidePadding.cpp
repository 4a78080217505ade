/*
 * Turns the text size into a number of steps from 0 to 10, and the steps into a maximum width
 * between BaseWidth and the screen's width. body applies that width on a tablet and uses plain
 * padding on a phone.
 */
#include "Zova/kit/ReadableContentGuidePadding.hpp"

#include <cmath>

#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {

namespace {

int stepsFor(platform::ContentSizeCategory category) {
    using C = platform::ContentSizeCategory;
    switch (category) {
        case C::Large: return 2;
        case C::ExtraLarge: return 3;
        case C::ExtraExtraLarge: return 4;
        case C::ExtraExtraExtraLarge: return 5;
        case C::AccessibilityMedium: return 6;
        case C::AccessibilityLarge: return 7;
        case C::AccessibilityExtraLarge: return 8;
        case C::AccessibilityExtraExtraLarge: return 9;
        case C::AccessibilityExtraExtraExtraLarge: return 10;
        // Medium, the smaller sizes and an unspecified one all stay at the base width; no size
        // gives 1, as Large starts at 2.
        default: return 0;
    }
}

}  // namespace

double ReadableContentGuidePadding::readableWidth(double screenWidth, platform::ContentSizeCategory category) {
    double step = (screenWidth - BaseWidth) / 10;
    // On a 1024-point screen a step is 33.2, so Large gives 692 + 66.4 = 758.4, cut to 758; the
    // largest size gives 1024.
    return std::trunc(BaseWidth + stepsFor(category) * step);
}

platform::declarative::Node ReadableContentGuidePadding::body(const platform::declarative::Node& content) const {
    namespace d = platform::declarative;
    if (NUVDeviceAdditions::isPalmet()) return content.padding();
    // Narrower than the base at a large size, the minimum passes the maximum; the layout lets
    // the maximum win.
    d::FrameLimits limits{.minWidth = BaseWidth, .maxWidth = readableWidth(deviceScreenWidth, dynamicTypeSize.get())};
    return d::Row({d::Spacer(0), content.frame(limits), d::Spacer(0)}, {.alignment = d::VerticalAlignment::Center, .spacing = 0});
}

}  // namespace zova
