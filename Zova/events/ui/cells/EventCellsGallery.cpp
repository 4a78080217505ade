#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"

namespace zova {

void registerEventCellsLayouts() {
    JoinEventCell::registerLayout();
    EventDetailDescriptionCell::registerLayout();
    CancelRegistrationButtonCell::registerLayout();
    NUVEventDetailCell::registerLayout();
    NUVEventSectionHeaderCell::registerLayout();
    EventScheduleViewController::registerScreen();
}

void registerEventCellsGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
