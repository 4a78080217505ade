#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"

namespace zova {

void registerVenuesLayouts() {
    (void)NUVCourseDetailViewController::registerScreen();
}

void registerVenuesGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
