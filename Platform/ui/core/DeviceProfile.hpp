#pragma once
// A named device to run on: idiom, screen, scale, safe areas, status bar, and the user's settings
// (text size, appearance, layout direction, accessibility). Applying one (Application::applyProfile)
// writes the device facts into platform::Device, which stays their one owner. A plain value.
//
// Size classes (our rule): a phone's width is always compact, a tablet window's is regular from
// 678 points wide and compact below; the height is compact only on a phone in landscape.

#include <string>

#include "Platform/ui/core/AccessibilitySettings.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {

struct DeviceProfile {
    static constexpr double RegularWidthMinimum = 678;

    std::string name;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    // Held upright.
    Size screenSize;
    double scale = 1;
    EdgeInsets portraitSafeArea;
    EdgeInsets upsideDownSafeArea;
    // Landscape with the top of the device to the left; the other landscape mirrors it.
    EdgeInsets landscapeSafeArea;
    double portraitStatusBarHeight = 0;
    double landscapeStatusBarHeight = 0;

    ContentSizeCategory contentSizeCategory = ContentSizeCategory::Large;
    UserInterfaceStyle appearance = UserInterfaceStyle::Light;
    TraitLayoutDirection layoutDirection = TraitLayoutDirection::LeftToRight;
    AccessibilitySettings accessibility;

    // 375 x 812 at 3.
    static DeviceProfile phone();
    // 768 x 1024 at 2.
    static DeviceProfile tablet();
    // The 12.9-inch tablet: 1024 x 1366 at 2.
    static DeviceProfile tablet12_9();

    Size screenSizeIn(InterfaceOrientation orientation) const;
    EdgeInsets safeAreaInsets(InterfaceOrientation orientation) const;
    double statusBarHeight(InterfaceOrientation orientation) const;
    TraitCollection traits(Size windowSize, InterfaceOrientation orientation) const;
};

}  // namespace platform
