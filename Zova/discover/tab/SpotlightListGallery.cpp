#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

namespace zova {

void registerSpotlightListGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
