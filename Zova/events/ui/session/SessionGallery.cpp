#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/EventSessionDetailViewController.hpp"

namespace zova {

void registerSessionLayouts() {
    (void)EventSessionDetailViewController::registerScreen();
}

void registerSessionGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
