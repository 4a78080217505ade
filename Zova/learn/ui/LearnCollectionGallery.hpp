#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The collection screen's layout files: the screen, the search row and the collection header.
void registerLearnCollectionLayouts();
// "learn.collection" (grid with header and progress on a tablet, list on a phone),
// "learn.collection.empty" and "learn.collection.search" (narrowed), over fixture records.
void registerLearnCollectionGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
