#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerMaterialsLayouts() {}

void registerMaterialsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
