#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionsLayouts() {
    registerCollectionSectionHeaderLayouts();
    registerCollectionDetailHeaderLayouts();
    registerAlsoFeaturedInLayouts();
    registerCollectionRowsScreens();
}

void registerCollectionsScreens(platform::ScreenCatalogue& catalogue) {
    registerCollectionsLayouts();
    registerCollectionSectionHeaderGallery(catalogue);
    registerCollectionDetailHeaderGallery(catalogue);
    registerAlsoFeaturedInGallery(catalogue);
    registerCollectionDetailGallery(catalogue);
    registerCollectionRowsGallery(catalogue);
}

}  // namespace zova
