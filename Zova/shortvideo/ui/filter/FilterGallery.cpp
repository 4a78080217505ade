#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"

namespace zova {

void registerFilterLayouts() {}

void registerFilterGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
