#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The interactivity player over a package page, three fixture chapters, opened directly.
void registerInteractivityGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
