#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The web page screens in the screen catalogue, each in the navigation stack it is shown in.
void registerWebScreensGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
