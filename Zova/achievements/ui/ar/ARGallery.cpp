#include "Zova/achievements/ui/ar/ARGroups.hpp"

namespace zova {

void registerARGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
