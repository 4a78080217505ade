/*
 * Builds two catalogue screens that show the entry editor over a plain event screen, one with a
 * new entry and one with an entry that looks saved. Both registrations call editorPage, which sets
 * up the screen below, fills a sample entry through galleryEntry and presents the editor without
 * animation. The only difference is an identifier put on the entry, from which the form derives
 * its title, its right button and its delete row.
 */
#include "Platform/calendar/gallery/CalendarGallery.hpp"

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/calendar/internal/CalendarFile.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

// 2026-12-20 09:00 UTC.
constexpr double GalleryStart = 1797757200;

// Fills every row of the form: the entry runs 5400 s, from 09:00 to 10:30 UTC, and its alarm at
// -900 s reads "15 minutes before".
std::shared_ptr<CalendarEntry> galleryEntry(const CalendarStore& store) {
    auto entry = store.makeEntry();
    entry->setTitle("Visual merchandising, part 2; the windows");
    entry->setStartDate(Date{GalleryStart});
    entry->setEndDate(Date{GalleryStart + 5400});
    entry->setStructuredLocation(StructuredLocation{"Flagship store, 12 Main Street"});
    entry->setURL(URL::parse("https://learn.example.com/checkin/42"));
    entry->addAlarm(CalendarAlarm::withRelativeOffset(-900));
    entry->setCalendar(store.defaultCalendarForNewEvents());
    return entry;
}

void editorPage(Window& window, bool saved) {
    auto event = std::make_shared<ViewController>();
    event->setTitle("Event");
    event->view()->setBackgroundColor(SystemColor::systemGroupedBackground());
    window.setRootViewController(NavigationController::withRoot(event));
    window.layoutIfNeeded();

    // Store and entry are both set before the editor is presented, as it makes its own for
    // whichever is missing when the form loads.
    auto store = CalendarStore::make();
    auto entry = galleryEntry(*store);
    // As if the calendar held it; the page never saves.
    if (saved) calendar_detail::setEntryIdentifier(*entry, "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    auto editor = std::make_shared<CalendarEntryEditViewController>();
    editor->setEventStore(store);
    editor->setEntry(entry);
    editor->setPreferredContentSize({600, 600});
    // In a narrower size class the presentation style is left at the editor's default.
    if (window.traitCollection().horizontalSizeClass == SizeClass::Regular)
        editor->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
    event->present(editor, false);
    window.layoutIfNeeded();
}

}  // namespace

// The catalogue keeps the callbacks, and each run builds its page anew with its own store and
// entry.
void registerCalendarGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.calendar.editor", [](Window& window) { editorPage(window, false); });
    catalogue.registerScreen("gallery.calendar.editor.saved", [](Window& window) { editorPage(window, true); });
}

}  // namespace platform
