#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerSavedContentsHeaderLayouts() {}
void registerSavedContentsHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
