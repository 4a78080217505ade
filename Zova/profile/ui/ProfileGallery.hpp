#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The profile screens in the screen catalogue, each in the navigation stack it is shown in.
void registerProfileGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
