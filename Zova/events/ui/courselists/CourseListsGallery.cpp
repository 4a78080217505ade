/*
 * Registers the row layouts that two course list screens need; the gallery hook takes the
 * catalogue but adds no screens to it.
 */
#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"

namespace zova {

void registerCourseListsLayouts() {
    NUVCourseQSPListViewController::registerLayouts();
    CourseResourceListViewController::registerLayouts();
}

void registerCourseListsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
