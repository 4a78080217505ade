#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerAlsoFeaturedInLayouts() {}
void registerAlsoFeaturedInGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
