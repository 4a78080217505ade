#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The admin and support screens in the screen catalogue, each in the navigation stack it is
// shown in.
void registerAdminGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
