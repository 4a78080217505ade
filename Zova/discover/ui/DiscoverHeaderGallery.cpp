#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

namespace zova {

void registerDiscoverHeaderLayouts() {}
void registerDiscoverHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
