#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The layout files of the initials disc and the confirmation bezel.
void registerKitControlLayouts();
// "kit.gradients" (vertical and horizontal gradient views, a pressed and a resting highlight
// button), "kit.initials" (the initials disc with text and with the person symbol, a bar button
// and its enlarged preview) and "kit.bezel" (the three confirmation bezels).
void registerKitControlScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
