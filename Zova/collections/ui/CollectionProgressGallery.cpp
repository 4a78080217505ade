#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionProgressLayouts() {}
void registerCollectionProgressGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
