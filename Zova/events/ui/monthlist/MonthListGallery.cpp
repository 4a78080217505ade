#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerMonthListLayouts() {}

void registerMonthListGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
