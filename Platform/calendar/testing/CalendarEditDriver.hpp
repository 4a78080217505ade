#pragma once
// The test driver's calls on the calendar-entry editor, made of the driver's real taps and typing:
// fill a text row by its label (Title, Location, URL), tap Add (or Done), Cancel, and the Delete
// Event row. A failure keeps its reason (lastFailure()). Main thread only.

#include <memory>
#include <string>

namespace platform {

class CalendarEntryEditViewController;
class TestDriver;

class CalendarEditDriver {
public:
    explicit CalendarEditDriver(TestDriver& driver) : driver_(driver) {}

    // The editor on top in the key window (presented, or the root).
    std::shared_ptr<CalendarEntryEditViewController> editor();
    // A tap on the row's field, its text cleared, then `text` typed.
    bool fillRow(const std::string& label, const std::string& text);
    bool tapAdd();
    bool tapCancel();
    bool tapDelete();

    const std::string& lastFailure() const { return lastFailure_; }

private:
    bool fail(std::string reason);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
