#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerOlderDetailLayouts() {}

void registerOlderDetailGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
