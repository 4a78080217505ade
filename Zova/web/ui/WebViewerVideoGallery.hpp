#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The content viewer handing a video or audio asset to the hosted player.
void registerWebViewerVideoGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
