#pragma once
// The catalogue's store-location banner, shown over a plain screen.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

void registerAlertBannerGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
