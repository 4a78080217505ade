#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerVenuesLayouts() {}

void registerVenuesGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
