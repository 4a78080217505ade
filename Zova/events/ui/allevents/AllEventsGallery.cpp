#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerAllEventsLayouts() {}

void registerAllEventsGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
