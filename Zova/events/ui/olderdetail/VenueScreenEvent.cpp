/*
 * Finds out by dynamic_cast which of the two venue screens a controller is and sets the event on
 * it.
 */
#include "Zova/events/ui/olderdetail/VenueScreenEvent.hpp"

#include "Platform/ui/controllers/ViewController.hpp"

#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp"

namespace zova::olderdetail {

// Only the controller's class decides the result: a null event is stored too and still gives true.
bool handEventToVenueScreen(platform::ViewController& screen, const std::shared_ptr<NUVTrainingEvent>& event) {
    if (auto* venue = dynamic_cast<NUVEventVenueVC*>(&screen)) {
        venue->event = event;
        return true;
    }
    if (auto* virtualVenue = dynamic_cast<NUVEventVirtualVenueDetailVC*>(&screen)) {
        virtualVenue->event = event;
        return true;
    }
    return false;
}

}  // namespace zova::olderdetail
