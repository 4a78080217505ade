#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerCourseDetailLayouts() {}

void registerCourseDetailGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
