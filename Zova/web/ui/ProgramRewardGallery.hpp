#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The program confirmations and the reward-code error over the content viewer.
void registerProgramRewardGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
