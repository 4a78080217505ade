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

// The course's quiz/survey/poll list and resource list (Zova/events/ui/courselists).
void registerCourseListsLayouts();
void registerCourseListsGallery(platform::ScreenCatalogue& catalogue);

// The course materials table and its row (Zova/events/ui/materials).
void registerMaterialsLayouts();
void registerMaterialsGallery(platform::ScreenCatalogue& catalogue);

// The session detail, its header and the calendar entries (Zova/events/ui/session).
void registerSessionLayouts();
void registerSessionGallery(platform::ScreenCatalogue& catalogue);

// The event schedule and the training shell's resource screen (Zova/events/ui/schedule).
void registerScheduleLayouts();
void registerScheduleGallery(platform::ScreenCatalogue& catalogue);

// The older course detail, its location view and course-work row (Zova/events/ui/coursedetail).
void registerOlderCourseLayouts();
void registerOlderCourseGallery(platform::ScreenCatalogue& catalogue);

// The event detail screen with its header (Zova/events/ui/eventdetail).
void registerEventScreenLayouts();
void registerEventScreenGallery(platform::ScreenCatalogue& catalogue);

// The course detail (Zova/events/ui/course).
void registerCourseDetailLayouts();
void registerCourseDetailGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
