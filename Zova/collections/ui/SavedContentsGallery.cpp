#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerSavedContentsLayouts() {}
void registerSavedContentsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
