#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The Discover group's screens in the screen catalogue: what the entity detail router opens
// before a destination's feature installs its screen.
void registerDiscoverGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
