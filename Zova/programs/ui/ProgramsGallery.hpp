#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The program screens in the screen catalogue, each in the navigation stack it is shown in.
void registerProgramsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
