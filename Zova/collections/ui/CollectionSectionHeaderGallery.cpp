#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionSectionHeaderLayouts() {}
void registerCollectionSectionHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
