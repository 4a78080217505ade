#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.images" (the image additions side by side) and "kit.newsbar" (a detail screen's bar with
// the previous/next control).
void registerKitImagesScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
