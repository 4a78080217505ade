#pragma once
// What the entry editor tells its delegate (held weakly) once, when the learner is done: the entry
// was saved (the editor's entry then has its identifier), the editing was cancelled (nothing was
// written) or the entry was deleted. The delegate dismisses the editor. Main thread.

namespace platform {

class CalendarEntryEditViewController;

enum class CalendarEntryEditAction { Canceled, Saved, Deleted };

class CalendarEntryEditViewDelegate {
public:
    virtual ~CalendarEntryEditViewDelegate() = default;
    virtual void calendarEntryEditDidComplete(CalendarEntryEditViewController& editor, CalendarEntryEditAction action) = 0;
};

}  // namespace platform
