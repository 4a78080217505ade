#pragma once
// The calendar-entry editor as the event screens present it: the toolkit's editor, always asking
// for 600 by 600 points (the size a tablet's form sheet shows it at). Main thread only.

#include "Platform/calendar/CalendarEntryEditViewController.hpp"

namespace zova {

class NUVEventEditViewController : public platform::CalendarEntryEditViewController {
public:
    static constexpr double PreferredSide = 600;

    NUVEventEditViewController();
};

}  // namespace zova
