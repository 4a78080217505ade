#pragma once
// The calendar-entry editor as the event screens present it: the toolkit's editor asking for 600
// by 600 points (the size a tablet's form sheet shows it at). Made by make(). Main thread only.

#include <memory>

#include "Platform/calendar/CalendarEntryEditViewController.hpp"

namespace zova {

class NUVEventEditViewController : public platform::CalendarEntryEditViewController {
public:
    static constexpr double PreferredSide = 600;

    // The size is set once the editor is owned (setting it tells the presentation).
    static std::shared_ptr<NUVEventEditViewController> make();
};

}  // namespace zova
