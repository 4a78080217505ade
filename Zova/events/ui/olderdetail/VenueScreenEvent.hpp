#pragma once
// The venue screens of the "Event" scene take the event they show in a field of their own: this
// hands it to a venue or virtual venue screen. False for any other controller.

#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

class NUVTrainingEvent;

namespace olderdetail {

bool handEventToVenueScreen(platform::ViewController& screen, const std::shared_ptr<NUVTrainingEvent>& event);

}  // namespace olderdetail
}  // namespace zova
