/*
 * Fans two calls out to the groups of event screens, one for layouts and one for catalogue
 * entries. A new group needs a line in each function.
 */
#include "Zova/events/ui/EventsRegistration.hpp"

#include "Zova/events/ui/EventsGallery.hpp"
#include "Zova/events/ui/EventsGroups.hpp"

namespace zova {

void registerEventsLayouts() {
    registerQspLayouts();
    registerEventCellsLayouts();
    registerCourseWorkLayouts();
    registerEventDetailLayouts();
    registerAllEventsLayouts();
    registerVenuesLayouts();
    registerOlderDetailLayouts();
    registerMonthListLayouts();
    registerCourseListsLayouts();
    registerMaterialsLayouts();
    registerSessionLayouts();
    registerScheduleLayouts();
    registerOlderCourseLayouts();
    registerEventScreenLayouts();
    registerCourseDetailLayouts();
}

// Registers the layouts itself, so the catalogue doesn't depend on an earlier call; a program that
// calls both functions runs the layout registrations twice. registerEventsGallery() has no partner
// in the function above because it registers its banner's layout on its own.
void registerEventsScreens(platform::ScreenCatalogue& catalogue) {
    registerEventsLayouts();
    registerEventsGallery(catalogue);
    registerQspGallery(catalogue);
    registerEventCellsGallery(catalogue);
    registerCourseWorkGallery(catalogue);
    registerEventDetailGallery(catalogue);
    registerAllEventsGallery(catalogue);
    registerVenuesGallery(catalogue);
    registerOlderDetailGallery(catalogue);
    registerMonthListGallery(catalogue);
    registerCourseListsGallery(catalogue);
    registerMaterialsGallery(catalogue);
    registerSessionGallery(catalogue);
    registerScheduleGallery(catalogue);
    registerOlderCourseGallery(catalogue);
    registerEventScreenGallery(catalogue);
    registerCourseDetailGallery(catalogue);
}

}  // namespace zova
