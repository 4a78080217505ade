#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The collection screens' layout resources, registered in code (from the app wiring).
void registerCollectionsLayouts();

// The collection screens and cells in the screen catalogue, each with fixture data.
void registerCollectionsScreens(platform::ScreenCatalogue& catalogue);

// The content-screen hooks this library answers (the collection screen for the entity router).
void installCollectionScreenHooks();

// Each piece's own part of the above.
void registerCollectionSectionHeaderLayouts();
void registerCollectionSectionHeaderGallery(platform::ScreenCatalogue& catalogue);
void registerCollectionDetailHeaderLayouts();
void registerCollectionDetailHeaderGallery(platform::ScreenCatalogue& catalogue);
void registerAlsoFeaturedInLayouts();
void registerAlsoFeaturedInGallery(platform::ScreenCatalogue& catalogue);
void registerCollectionDetailGallery(platform::ScreenCatalogue& catalogue);
void registerCollectionRowsScreens();
void registerCollectionRowsGallery(platform::ScreenCatalogue& catalogue);
void registerSavedContentsHeaderLayouts();
void registerSavedContentsHeaderGallery(platform::ScreenCatalogue& catalogue);
void registerStatusLabelGallery(platform::ScreenCatalogue& catalogue);
void registerSavedContentsLayouts();
void registerSavedContentsGallery(platform::ScreenCatalogue& catalogue);
void registerCollectionProgressLayouts();
void registerCollectionProgressGallery(platform::ScreenCatalogue& catalogue);
void registerParentCollectionsGallery(platform::ScreenCatalogue& catalogue);
void installParentCollectionsHook();
void registerWrapperLayouts();
void registerWrapperGallery(platform::ScreenCatalogue& catalogue);
void installWrapperScreenHooks();

}  // namespace zova
