#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

namespace zova {

void registerDiscoverScreenGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
