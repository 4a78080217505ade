#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The achievement banner view in the screen catalogue, filled with sample award texts.
void registerAchievementBannerViewsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
