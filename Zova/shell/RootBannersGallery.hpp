#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The root controller's banners and screenshot offer over the main screen, with a signed-in
// fixture learner and fixture texts: "shell.root.achievementBanner" (phone or tablet by the
// profile), "shell.root.quizBanner", "shell.root.storeLocationBanner" (the bottom notification
// banner) and "shell.root.screenshotOffer".
void registerRootBannersGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
