#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The search screens in the screen catalogue: the list of assets a link names several of.
void registerSearchGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
