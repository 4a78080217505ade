#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

namespace zova {

void registerDiscoverOptionsLayouts() {}
void registerDiscoverOptionsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
