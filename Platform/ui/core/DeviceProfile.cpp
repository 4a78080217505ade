/*
 * Builds the preset devices and derives from a profile what depends on how it is held: screen
 * size, insets, status bar height and traits. Sizes are stored upright, and the orientation is
 * applied at each query, so a profile never changes when the device turns.
 */
#include "Platform/ui/core/DeviceProfile.hpp"

namespace platform {

DeviceProfile DeviceProfile::phone() {
    DeviceProfile p;
    p.name = "phone";
    p.idiom = UserInterfaceIdiom::Phone;
    p.screenSize = {375, 812};
    p.scale = 3;
    p.portraitSafeArea = {44, 0, 34, 0};
    p.upsideDownSafeArea = {34, 0, 44, 0};
    p.landscapeSafeArea = {0, 44, 21, 44};
    p.portraitStatusBarHeight = 44;
    p.landscapeStatusBarHeight = 0;
    return p;
}

DeviceProfile DeviceProfile::tablet() {
    DeviceProfile p;
    p.name = "tablet";
    p.idiom = UserInterfaceIdiom::Pad;
    p.screenSize = {768, 1024};
    p.scale = 2;
    // One set of insets serves each orientation, as the status bar keeps its height in landscape.
    p.portraitSafeArea = p.upsideDownSafeArea = p.landscapeSafeArea = {20, 0, 0, 0};
    p.portraitStatusBarHeight = p.landscapeStatusBarHeight = 20;
    return p;
}

DeviceProfile DeviceProfile::tablet12_9() {
    DeviceProfile p;
    p.name = "tablet 12.9";
    p.idiom = UserInterfaceIdiom::Pad;
    p.screenSize = {1024, 1366};
    p.scale = 2;
    p.portraitSafeArea = p.upsideDownSafeArea = p.landscapeSafeArea = {24, 0, 20, 0};
    p.portraitStatusBarHeight = p.landscapeStatusBarHeight = 24;
    return p;
}

Size DeviceProfile::screenSizeIn(InterfaceOrientation orientation) const {
    // Swaps the sides in landscape: the phone's 375 x 812 becomes 812 x 375.
    return isLandscape(orientation) ? Size{screenSize.height, screenSize.width} : screenSize;
}

EdgeInsets DeviceProfile::safeAreaInsets(InterfaceOrientation orientation) const {
    switch (orientation) {
        case InterfaceOrientation::PortraitUpsideDown: return upsideDownSafeArea;
        case InterfaceOrientation::LandscapeLeft: return landscapeSafeArea;
        case InterfaceOrientation::LandscapeRight:
            // Left and right trade places; the phone's 44 on both sides comes out the same.
            return {landscapeSafeArea.top, landscapeSafeArea.right, landscapeSafeArea.bottom, landscapeSafeArea.left};
        default: return portraitSafeArea;
    }
}

double DeviceProfile::statusBarHeight(InterfaceOrientation orientation) const {
    return isLandscape(orientation) ? landscapeStatusBarHeight : portraitStatusBarHeight;
}

TraitCollection DeviceProfile::traits(Size windowSize, InterfaceOrientation orientation) const {
    TraitCollection t;
    bool phoneIdiom = idiom == UserInterfaceIdiom::Phone;
    // The width comes from the window, not the screen: on a tablet 677 is compact and 678 regular,
    // while a phone in landscape stays compact even at 812.
    t.horizontalSizeClass =
        phoneIdiom || windowSize.width < RegularWidthMinimum ? SizeClass::Compact : SizeClass::Regular;
    // Height follows the orientation alone, so a low tablet window is still regular.
    t.verticalSizeClass = phoneIdiom && isLandscape(orientation) ? SizeClass::Compact : SizeClass::Regular;
    t.userInterfaceIdiom = idiom;
    t.displayScale = scale;
    t.preferredContentSizeCategory = contentSizeCategory;
    t.userInterfaceStyle = appearance;
    t.layoutDirection = layoutDirection;
    t.legibilityWeight = accessibility.boldText ? LegibilityWeight::Bold : LegibilityWeight::Regular;
    return t;
}

}  // namespace platform
