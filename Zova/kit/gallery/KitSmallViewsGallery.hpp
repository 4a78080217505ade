#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The small views' layout files (the content-unavailable panel).
void registerKitSmallViewLayouts();
// "kit.content-unavailable" (the panel under a title bar) and "kit.small-views" (a rounded
// rectangle, a flag, a translucent cover, a card title gradient and a blur view half faded over a
// scrolled list).
void registerKitSmallViewScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
