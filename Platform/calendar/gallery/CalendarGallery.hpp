#pragma once
// The calendar-entry editor's gallery pages, presented over an event screen without animation:
// "gallery.calendar.editor" (a new entry as the event screens make it) and
// "gallery.calendar.editor.saved" (an entry the calendar holds, with its Delete row). A regular
// width shows the form sheet of 600 x 600 points the event screens ask for. Nothing is written.

namespace platform {

class ScreenCatalogue;

void registerCalendarGallery(ScreenCatalogue& catalogue);

}  // namespace platform
