#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"

namespace zova {

void registerPagerLayouts() {}

void registerPagerGallery(platform::ScreenCatalogue&) {}

void installPagerScreens() {}

}  // namespace zova
