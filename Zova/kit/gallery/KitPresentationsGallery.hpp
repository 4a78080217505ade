#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.half-modal" (a sheet over the lower half of a list), "kit.alert-modal" (a card over the
// whole dimmed screen) and "kit.progress-card" (the download card part-way through).
void registerKitPresentationScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
