#pragma once
// For You in the catalogue: "foryou.upNext", the tab over the learning path fixture with the
// learner's weekly streak.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

void registerForYouGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
