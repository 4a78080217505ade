/*
 * Registers the layouts of the two course-work rows by name; the gallery function adds no screens.
 */
#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"

namespace zova {

void registerQspLayouts() {
    CourseWorkCell::registerLayout();
    CourseQSPListCell::registerLayout();
}

void registerQspGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
