#include "Zova/discover/ui/DiscoverUiRegistration.hpp"

namespace zova {

void registerDiscoverRouterGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
