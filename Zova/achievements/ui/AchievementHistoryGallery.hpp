#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The award history screen in the screen catalogue, presented in a stack of its own as links
// show it.
void registerAchievementHistoryGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
