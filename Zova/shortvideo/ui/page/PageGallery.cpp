#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"

namespace zova {

void registerPageLayouts() {}

void registerPageGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
