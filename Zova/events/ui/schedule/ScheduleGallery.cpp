#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"

namespace zova {

void registerScheduleLayouts() {
    EventScheduleViewController::registerScreen();
}

void registerScheduleGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
