#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerCollectionDetailGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
