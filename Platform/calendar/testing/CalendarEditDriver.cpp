/*
 * Works the calendar entry editor through taps and typing and reports each action as true or false
 * with a reason. Every action first looks the editor up afresh, because an earlier tap may have
 * closed it, then hands the work to the shared test driver. A success does not clear the reason,
 * so it is worth reading only right after a false.
 */
#include "Platform/calendar/testing/CalendarEditDriver.hpp"

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

bool CalendarEditDriver::fail(std::string reason) {
    lastFailure_ = std::move(reason);
    return false;
}

std::shared_ptr<CalendarEntryEditViewController> CalendarEditDriver::editor() {
    auto window = driver_.window();
    std::shared_ptr<ViewController> top = window ? window->rootViewController() : nullptr;
    std::shared_ptr<CalendarEntryEditViewController> found;
    // Walks from the root up through the presented controllers and keeps the last match, so the
    // upper of two stacked editors wins, and another controller shown over the editor does not
    // hide it.
    while (top) {
        if (auto editor = std::dynamic_pointer_cast<CalendarEntryEditViewController>(top)) found = editor;
        top = top->presentedViewController();
    }
    return found;
}

bool CalendarEditDriver::fillRow(const std::string& label, const std::string& text) {
    if (!editor()) return fail("no calendar entry editor on screen");
    auto field = std::dynamic_pointer_cast<TextField>(driver_.findByLabel(label));
    if (!field) return fail("no text row \"" + label + "\": " + driver_.lastFailure());
    if (!driver_.tap(field)) return fail(driver_.lastFailure());
    // clearText and type name no field, so this row must be editing first or the text could go
    // elsewhere.
    if (!field->isEditing()) return fail("the row \"" + label + "\" did not start editing");
    if (!driver_.clearText() || !driver_.type(text)) return fail("typing into \"" + label + "\" failed");
    return true;
}

bool CalendarEditDriver::tapAdd() {
    auto shown = editor();
    if (!shown) return fail("no calendar entry editor on screen");
    // An entry with an identifier is already saved and its button reads Done; a missing entry or
    // identifier means Add.
    const char* title = shown->entry() && shown->entry()->identifier() ? "Done" : "Add";
    if (!driver_.tapBarItem(title)) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

bool CalendarEditDriver::tapCancel() {
    if (!editor()) return fail("no calendar entry editor on screen");
    if (!driver_.tapBarItem("Cancel")) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

bool CalendarEditDriver::tapDelete() {
    if (!editor()) return fail("no calendar entry editor on screen");
    auto row = driver_.findByText(CalendarEntryEditViewController::DeleteTitle);
    if (!row) return fail("no Delete Event row (the entry is not saved): " + driver_.lastFailure());
    if (!driver_.tap(row)) return fail(driver_.lastFailure());
    driver_.settle();
    return true;
}

}  // namespace platform
