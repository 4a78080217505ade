#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerEventCellsLayouts() {}

void registerEventCellsGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
