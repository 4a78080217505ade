#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The Discover tab's layout resources (the two spotlight cells), registered in code, with those of
// the feature cells it shows.
void registerDiscoverTabLayouts();

// The Discover tab's screens and cells in the screen catalogue, each with fixture data.
void registerDiscoverTabScreens(platform::ScreenCatalogue& catalogue);

// Each piece's own part of the two above.
void registerSpotlightCellLayouts();
void registerSpotlightCellGallery(platform::ScreenCatalogue& catalogue);
void registerSpotlightListGallery(platform::ScreenCatalogue& catalogue);
void registerDiscoverScreenGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
