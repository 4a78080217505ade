#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The document player and the in-app browser of content.
void registerContentPlayersGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
