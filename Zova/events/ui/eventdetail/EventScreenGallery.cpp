#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerEventScreenLayouts() {}

void registerEventScreenGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
