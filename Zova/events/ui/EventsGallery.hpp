#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The events pieces in the screen catalogue, filled with sample texts.
void registerEventsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
