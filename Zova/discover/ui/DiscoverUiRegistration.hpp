#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The shared Discover pieces' layout resources (section headers, the wrapper cell), registered in code.
void registerDiscoverUiLayouts();

// The shared Discover pieces in the screen catalogue, each with fixture data.
void registerDiscoverUiScreens(platform::ScreenCatalogue& catalogue);

// Each piece's own part of the two above.
void registerDiscoverHeaderLayouts();
void registerDiscoverHeaderGallery(platform::ScreenCatalogue& catalogue);
void registerDiscoverRouterGallery(platform::ScreenCatalogue& catalogue);
void registerDiscoverContentViewsGallery(platform::ScreenCatalogue& catalogue);
void registerDiscoverOptionsLayouts();
void registerDiscoverOptionsGallery(platform::ScreenCatalogue& catalogue);
void registerDiscoverRowsLayouts();
void registerDiscoverRowsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
