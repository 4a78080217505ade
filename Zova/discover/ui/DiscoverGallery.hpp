#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The Discover group's screens in the screen catalogue: the entity detail router's plain detail.
void registerDiscoverGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
