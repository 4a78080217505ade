#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerCourseListsLayouts() {}

void registerCourseListsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
