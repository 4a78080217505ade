#include "Zova/events/ui/olderdetail/VenueScreenEvent.hpp"

#include "Platform/ui/controllers/ViewController.hpp"

// The venue screens are built beside this library's other screens; until they are there, no
// controller is one of them.
#if __has_include("Zova/events/ui/venues/NUVEventVenueVC.hpp") && __has_include("Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp")
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp"
#define ZOVA_OLDERDETAIL_VENUE_SCREENS 1
#endif

namespace zova::olderdetail {

bool handEventToVenueScreen(platform::ViewController& screen, const std::shared_ptr<NUVTrainingEvent>& event) {
#ifdef ZOVA_OLDERDETAIL_VENUE_SCREENS
    if (auto* venue = dynamic_cast<NUVEventVenueVC*>(&screen)) {
        venue->event = event;
        return true;
    }
    if (auto* virtualVenue = dynamic_cast<NUVEventVirtualVenueDetailVC*>(&screen)) {
        virtualVenue->event = event;
        return true;
    }
#else
    (void)screen;
    (void)event;
#endif
    return false;
}

}  // namespace zova::olderdetail
