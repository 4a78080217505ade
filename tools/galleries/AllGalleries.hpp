#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// Registers every screen and cell the tools can draw or show: the toolkit's galleries and the app's.
void registerAllGalleries(platform::ScreenCatalogue& catalogue);

}  // namespace zova
