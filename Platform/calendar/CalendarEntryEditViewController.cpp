/*
 * Takes one entry through editing to a single outcome. The store and entry are created when first
 * needed, by loading the view or by a commit or deletion that comes earlier. Commit, cancel and
 * delete finish through complete, after which further calls return false. When the store refuses,
 * an alert is shown and the editor stays open for another try.
 */
#include "Platform/calendar/CalendarEntryEditViewController.hpp"

#include <cmath>
#include <cstdlib>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/calendar/internal/CalendarEntryForm.hpp"
#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

std::string unitText(long amount, const char* unit) {
    return std::to_string(amount) + " " + unit + (amount == 1 ? "" : "s");
}

// Zone and locale are fixed, so the description reads the same whatever the device's settings.
std::string utcText(const std::optional<Date>& date) {
    if (!date) return "none";
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setLocale(Locale("en_US_POSIX"));
    return formatter.string(*date);
}

}  // namespace

CalendarEntryEditViewController::CalendarEntryEditViewController() {
    auto& registry = ClassRegistry::shared();
    // The constructor runs for each editor, but the name is registered once.
    if (!registry.contains("CalendarEntryEdit")) registry.registerClass("CalendarEntryEdit", "NavigationScreen");
}

CalendarEntryEditViewController::~CalendarEntryEditViewController() = default;

void CalendarEntryEditViewController::setEntry(std::shared_ptr<CalendarEntry> entry) {
    ui_detail::requireMainThread("CalendarEntryEditViewController::setEntry");
    entry_ = std::move(entry);
    // Before the view is loaded there is no form on the stack, and only the field is set.
    if (auto form = std::dynamic_pointer_cast<calendar_detail::CalendarEntryForm>(topViewController())) form->reload();
}

// Fills only what the caller left unset, so repeated calls change nothing. The store comes first
// because it makes the entry.
void CalendarEntryEditViewController::prepareEntry() {
    if (!store_) store_ = CalendarStore::make();
    if (!entry_) entry_ = store_->makeEntry();
}

void CalendarEntryEditViewController::loadView() {
    ui_detail::requireMainThread("CalendarEntryEditViewController::loadView");
    prepareEntry();
    NavigationController::loadView();
    // The stack's root view goes into the container, which exists only now.
    if (viewControllers().empty()) {
        // shared_from_this needs the controller to be held in a shared_ptr by now, so it cannot be
        // loaded from a plain local object.
        auto self = std::static_pointer_cast<CalendarEntryEditViewController>(shared_from_this());
        setViewControllers({std::make_shared<calendar_detail::CalendarEntryForm>(self)}, false);
    }
}

bool CalendarEntryEditViewController::complete(CalendarEntryEditAction action) {
    // Set before the delegate is told, so a commit or cancel from inside its callback returns
    // false and does not report twice.
    completed_ = true;
    if (auto delegate = editViewDelegate()) {
        // With a delegate the editor does not dismiss itself; closing it is left to the delegate.
        delegate->calendarEntryEditDidComplete(*this, action);
    } else {
        dismiss(true);
    }
    return true;
}

void CalendarEntryEditViewController::showError(const std::string& title, const std::string& message) {
    auto alert = AlertDialog::make(title, message, AlertDialog::Style::Alert);
    alert->addAction(AlertDialogAction::make("OK", AlertDialogAction::Style::Cancel));
    // Presented from the controller on show, which may be a screen above the form, else from the
    // editor itself.
    auto top = visibleViewController();
    (top ? top : std::static_pointer_cast<ViewController>(shared_from_this()))->present(alert, true);
}

bool CalendarEntryEditViewController::commit() {
    ui_detail::requireMainThread("CalendarEntryEditViewController::commit");
    if (completed_) return false;
    prepareEntry();
    // A calendar already chosen is kept. The default is written to the entry itself and stays
    // there if saving fails.
    if (!entry_->calendar()) entry_->setCalendar(store_->defaultCalendarForNewEvents());
    Error error;
    if (!store_->save(*entry_, &error)) {
        showError("Cannot Save Event", error.localizedDescription());
        return false;
    }
    return complete(CalendarEntryEditAction::Saved);
}

// Leaves the store alone and undoes nothing: changes already made to the entry object remain in
// it.
bool CalendarEntryEditViewController::cancelEditing() {
    ui_detail::requireMainThread("CalendarEntryEditViewController::cancelEditing");
    if (completed_) return false;
    return complete(CalendarEntryEditAction::Canceled);
}

bool CalendarEntryEditViewController::deleteEntry() {
    ui_detail::requireMainThread("CalendarEntryEditViewController::deleteEntry");
    if (completed_) return false;
    prepareEntry();
    Error error;
    if (!store_->remove(*entry_, &error)) {
        showError("Cannot Delete Event", error.localizedDescription());
        return false;
    }
    return complete(CalendarEntryEditAction::Deleted);
}

std::string CalendarEntryEditViewController::alertText(std::optional<double> relativeOffset) {
    if (!relativeOffset) return "None";
    // Rounded first, so an offset of -0.4 s reads as the time of the event.
    long seconds = std::lround(*relativeOffset);
    if (seconds == 0) return "At time of event";
    long amount = std::labs(seconds);
    const char* side = seconds < 0 ? " before" : " after";
    // The largest unit that divides evenly is used: -900 gives "15 minutes before", while -5400 is
    // not a whole number of hours and gives "90 minutes before".
    if (amount % 86400 == 0) return unitText(amount / 86400, "day") + side;
    if (amount % 3600 == 0) return unitText(amount / 3600, "hour") + side;
    if (amount % 60 == 0) return unitText(amount / 60, "minute") + side;
    return unitText(amount, "second") + side;
}

std::string CalendarEntryEditViewController::dateText(double secondsSince1970, bool allDay) {
    DateFormatter formatter;  // the device zone and locale
    // The template names the parts and the locale orders them; j stands for the locale's own 12 or
    // 24 hour form. All-day entries leave the time out.
    formatter.setLocalizedDateFormatFromTemplate(allDay ? "EEEdMMMy" : "EEEdMMMyjmm");
    return formatter.string(Date{secondsSince1970});
}

std::string CalendarEntryEditViewController::describeLine() const {
    std::string line(className());
    if (entry_) {
        line += " title=" + DescribeNode::quoted(entry_->title());
        line += " starts=" + utcText(entry_->startDate());
        line += " ends=" + utcText(entry_->endDate());
        line += " alert=";
        if (entry_->alarms().empty()) {
            line += "none";
        } else {
            // The first alarm alone is described, in whole seconds, negative before the start.
            line += std::to_string(std::lround(entry_->alarms().front().relativeOffset));
        }
    }
    std::string base = ViewController::describeLine();
    // The base line is taken to start with the class name, which is cut off here as this line
    // already has it.
    return line + base.substr(className().size());
}

}  // namespace platform
