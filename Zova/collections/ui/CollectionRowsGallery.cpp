#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionRowsScreens() {}
void registerCollectionRowsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
