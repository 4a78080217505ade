#pragma once
// One pair per group of short-video screens: its layouts (through registerShortVideoUiLayouts) and
// its catalogue entries (through registerShortVideoUiScreens); the screens the app opens by scene
// or hook are installed through installShortVideoScreens.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The thumbnail cell and the saved-list row (Zova/shortvideo/ui).
void registerThumbnailLayouts();
void registerThumbnailGallery(platform::ScreenCatalogue& catalogue);

// The full-screen page (Zova/shortvideo/ui/page).
void registerPageLayouts();
void registerPageGallery(platform::ScreenCatalogue& catalogue);

// The pager and its expansion text (Zova/shortvideo/ui/pager).
void registerPagerLayouts();
void registerPagerGallery(platform::ScreenCatalogue& catalogue);
void installPagerScreens();

// The filter sheet (Zova/shortvideo/ui/filter).
void registerFilterLayouts();
void registerFilterGallery(platform::ScreenCatalogue& catalogue);

// The see-all grid and the pager's navigation controller (Zova/shortvideo/ui/grid).
void registerGridLayouts();
void registerGridGallery(platform::ScreenCatalogue& catalogue);
void installGridScreens();

}  // namespace zova
