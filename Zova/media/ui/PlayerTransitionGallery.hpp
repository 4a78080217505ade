#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The player's zoom from the screen it came from.
void registerPlayerTransitionGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
