#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerEventDetailLayouts() {}

void registerEventDetailGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
