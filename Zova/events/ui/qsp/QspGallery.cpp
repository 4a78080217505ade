#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerQspLayouts() {}

void registerQspGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
