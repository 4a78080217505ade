#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"

namespace zova {

void registerOlderCourseLayouts() {
    NUVCourseDetailViewController::registerLayouts();
    (void)NUVCourseDetailViewController::registerScreen();
}

void registerOlderCourseGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
