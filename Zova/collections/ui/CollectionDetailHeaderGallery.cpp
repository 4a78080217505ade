#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionDetailHeaderLayouts() {}
void registerCollectionDetailHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
