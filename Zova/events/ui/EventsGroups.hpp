#pragma once
// One pair per group of event screens: its layouts, scene screens and screen hooks (from the app
// wiring, through registerEventsLayouts), and its catalogue entries (through registerEventsScreens).

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The course's quiz, survey and poll rows and their web screen (Zova/events/ui/qsp).
void registerQspLayouts();
void registerQspGallery(platform::ScreenCatalogue& catalogue);

// The join, course-work-free cells of the detail: join line, session row, month header, tall toolbar, description and cancel cells (Zova/events/ui/cells).
void registerEventCellsLayouts();
void registerEventCellsGallery(platform::ScreenCatalogue& catalogue);

// The image, map and banner cells and the course-work screen (Zova/events/ui/coursework).
void registerCourseWorkLayouts();
void registerCourseWorkGallery(platform::ScreenCatalogue& catalogue);

// The event detail screen, its layout and actions (Zova/events/ui/detail).
void registerEventDetailLayouts();
void registerEventDetailGallery(platform::ScreenCatalogue& catalogue);

// The all-events list, its rows, header, empty view and sort sheet (Zova/events/ui/allevents).
void registerAllEventsLayouts();
void registerAllEventsGallery(platform::ScreenCatalogue& catalogue);

// The venue screens, the older course resource list and the least course detail (Zova/events/ui/venues).
void registerVenuesLayouts();
void registerVenuesGallery(platform::ScreenCatalogue& catalogue);

// The older event detail (Zova/events/ui/olderdetail).
void registerOlderDetailLayouts();
void registerOlderDetailGallery(platform::ScreenCatalogue& catalogue);

// The month-grouped event list and its row (Zova/events/ui/monthlist).
void registerMonthListLayouts();
void registerMonthListGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
