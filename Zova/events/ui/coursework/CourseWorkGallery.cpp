#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerCourseWorkLayouts() {}

void registerCourseWorkGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
