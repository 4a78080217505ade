/*
 * Gathers the collection pieces' separate registration calls behind two entry points, one for
 * layouts and one for the screen catalogue. The catalogue one runs the layout one first, and
 * neither calls the hook installers.
 */
#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionsLayouts() {
    registerCollectionSectionHeaderLayouts();
    registerCollectionDetailHeaderLayouts();
    registerAlsoFeaturedInLayouts();
    registerCollectionRowsScreens();
    registerSavedContentsHeaderLayouts();
    registerSavedContentsLayouts();
    registerCollectionProgressLayouts();
    registerWrapperLayouts();
}

void registerCollectionsScreens(platform::ScreenCatalogue& catalogue) {
    // Done before the galleries, so the layouts are registered by the time a catalogue screen is
    // built.
    registerCollectionsLayouts();
    registerCollectionSectionHeaderGallery(catalogue);
    registerCollectionDetailHeaderGallery(catalogue);
    registerAlsoFeaturedInGallery(catalogue);
    registerCollectionDetailGallery(catalogue);
    registerCollectionRowsGallery(catalogue);
    registerSavedContentsHeaderGallery(catalogue);
    registerStatusLabelGallery(catalogue);
    registerSavedContentsGallery(catalogue);
    registerCollectionProgressGallery(catalogue);
    registerParentCollectionsGallery(catalogue);
    registerWrapperGallery(catalogue);
}

}  // namespace zova
