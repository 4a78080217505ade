#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

namespace zova {

void registerSpotlightCellLayouts() {}
void registerSpotlightCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
