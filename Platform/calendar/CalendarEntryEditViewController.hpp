#pragma once
// The calendar-entry editor ("CalendarEntryEdit"), a navigation controller whose one screen is the
// form: rows Title, Location, Starts, Ends, Alert and URL, and Delete Event for an entry the store
// holds; Cancel on the left of its bar, Add (Done for a saved entry) on the right. App code
// subclasses it. The text rows write into the entry as the learner types; Starts and Ends show
// the entry's dates in the device zone; the Alert row names the first alarm ("15 minutes before"
// for -900 s).
//
// Add/Done saves the entry through the store (an entry without a calendar gets the default one):
// a refusal shows an alert with the store's message and the editor stays; success reports saved.
// Cancel reports canceled and writes nothing; Delete removes the entry, then reports deleted. Each
// editor reports once; without a delegate it dismisses itself. The preferred content size is
// stored; a tablet's form sheet is the presenter's choice. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/calendar/CalendarEntryEditViewDelegate.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"

namespace platform {

class CalendarEntry;
class CalendarStore;

class CalendarEntryEditViewController : public NavigationController {
public:
    // The rows' labels, which the driver finds them by.
    static constexpr const char* TitleRow = "Title";
    static constexpr const char* LocationRow = "Location";
    static constexpr const char* StartsRow = "Starts";
    static constexpr const char* EndsRow = "Ends";
    static constexpr const char* AlertRow = "Alert";
    static constexpr const char* URLRow = "URL";
    static constexpr const char* DeleteTitle = "Delete Event";

    CalendarEntryEditViewController();
    ~CalendarEntryEditViewController() override;
    std::string_view className() const override { return "CalendarEntryEdit"; }

    // A store made fresh when none is set by the time the form loads.
    std::shared_ptr<CalendarStore> eventStore() const { return store_; }
    void setEventStore(std::shared_ptr<CalendarStore> store) { store_ = std::move(store); }
    // The entry edited: a new one from the store when none is set by the time the form loads.
    std::shared_ptr<CalendarEntry> entry() const { return entry_; }
    void setEntry(std::shared_ptr<CalendarEntry> entry);
    std::shared_ptr<CalendarEntryEditViewDelegate> editViewDelegate() const { return delegate_.lock(); }
    void setEditViewDelegate(const std::shared_ptr<CalendarEntryEditViewDelegate>& delegate) { delegate_ = delegate; }

    // What the form's buttons do. False when the editor already reported, or the store refused
    // (then with the alert shown).
    bool commit();
    bool cancelEditing();
    bool deleteEntry();
    bool hasCompleted() const { return completed_; }

    // "15 minutes before", "At time of event", "1 hour before", "2 days before", "5 minutes after";
    // "None" without an alarm.
    static std::string alertText(std::optional<double> relativeOffset);
    // A date as the Starts and Ends rows show it, in the device zone and the current locale.
    static std::string dateText(double secondsSince1970, bool allDay);

    void loadView() override;
    // CalendarEntryEdit title="Induction" starts=2026-12-20T09:00:00Z ends=2026-12-20T10:00:00Z alert=-900
    std::string describeLine() const override;

private:
    void prepareEntry();
    bool complete(CalendarEntryEditAction action);
    void showError(const std::string& title, const std::string& message);

    std::shared_ptr<CalendarStore> store_;
    std::shared_ptr<CalendarEntry> entry_;
    std::weak_ptr<CalendarEntryEditViewDelegate> delegate_;
    bool completed_ = false;
};

}  // namespace platform
