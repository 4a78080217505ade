#pragma once
// Puts a training event into the device calendar: builds the entry (title, start and end, the
// place, the online check-in address, an alarm 15 minutes before) or finds the one saved earlier
// under the event's calendarEventIdentifier, and presents the entry editor over the screen. The
// calling screen checks the calendar permission first, is the editor's delegate when it takes
// that role, and stores the identifier when the learner saves. Made per use. Main thread only.

#include <functional>
#include <memory>

namespace platform {
class CalendarEntry;
class CalendarStore;
class ViewController;
}  // namespace platform

namespace zova {

class NUVEventEditViewController;
class NUVTrainingEvent;
class NUVTrainingSession;

class NUVEventsCalendarHelper {
public:
    static constexpr double AlarmOffset = -900;  // seconds from the start
    static constexpr const char* AccessAlertTitleKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.TITLE";
    static constexpr const char* AccessAlertMessageKey = "NUV.EVENTS.ADDTOCALENDAR.ACCESS.ALERT.MESSAGE";
    static constexpr const char* AccessAlertOKKey = "NUV.ALERT.OK.TITLE";

    NUVEventsCalendarHelper(std::shared_ptr<platform::CalendarStore> eventStore,
                            std::shared_ptr<platform::ViewController> eventViewController);

    const std::shared_ptr<platform::CalendarStore>& eventStore() const { return eventStore_; }
    const std::shared_ptr<platform::ViewController>& eventViewController() const { return eventViewController_; }

    // A new, unsaved entry in the store's default calendar. Title: the event's, or empty. Start and
    // end where the event has them. Location: the venue's one-line text for classroom, virtual and
    // in-store events; for a challenge the challengeSession's location (when it has one), a line break and
    // the venue's several-line text; none without a venue. URL: the online check-in address when it
    // parses as an absolute URL. One alarm at -900 s.
    std::shared_ptr<platform::CalendarEntry> addToCalendar(const NUVTrainingEvent& event) const;
    // The entry saved under the event's calendarEventIdentifier when the store still holds it,
    // else a new one from addToCalendar.
    std::shared_ptr<platform::CalendarEntry> entryForEvent(const NUVTrainingEvent& event) const;
    // Presents the editor for entryForEvent over the screen, animated: a form sheet on tablets.
    // The screen is the editor's delegate when it takes that role. Answers the editor.
    std::shared_ptr<NUVEventEditViewController> presentEventEditor(const NUVTrainingEvent& event) const;
    // The calling screen's permission check, for screens that share it: undetermined asks the
    // learner (the answer may come on any queue); full access, or a granted answer, presents the
    // editor on a later turn of the main queue; anything else runs `refused` there. The event is
    // held until then.
    void presentEventEditorWhenAllowed(std::shared_ptr<NUVTrainingEvent> event, std::function<void()> refused) const;
    // The refusal the screens show: the access alert with one OK that only closes it.
    static void presentAccessAlert(platform::ViewController& screen);
    // The challenge session whose location the entry takes: the earliest start, then the smallest
    // sessionID (the sessions are an unordered set); none without sessions.
    static std::shared_ptr<NUVTrainingSession> challengeSession(const NUVTrainingEvent& event);

    // The same presentation, under the name the detail screens use.
    std::shared_ptr<NUVEventEditViewController> requestCalendarAccess(const NUVTrainingEvent& event) const {
        return presentEventEditor(event);
    }

private:
    std::shared_ptr<platform::CalendarStore> eventStore_;
    std::shared_ptr<platform::ViewController> eventViewController_;
};

}  // namespace zova
