#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

namespace zova {

void registerDiscoverRowsLayouts() {}
void registerDiscoverRowsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
