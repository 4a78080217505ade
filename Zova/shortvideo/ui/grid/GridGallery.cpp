#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"

namespace zova {

void registerGridLayouts() {}

void registerGridGallery(platform::ScreenCatalogue&) {}

void installGridScreens() {}

}  // namespace zova
