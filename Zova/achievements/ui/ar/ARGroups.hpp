#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The "ARViewController" scene of "Main": its layout gives the AR view the controller's outlet.
void registerARViewControllerScene();

// The AR view, its initializing state and the placed-badge sheet in the screen catalogue.
void registerARGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
