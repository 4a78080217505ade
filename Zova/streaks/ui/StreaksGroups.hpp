#pragma once
// One pair per group of streak screens: its layouts (from the app wiring, through
// registerStreaksLayouts) and its catalogue entries (through registerStreaksScreens).

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The streak ring (Zova/streaks/ui).
void registerStreakProgressLayouts();
void registerStreakProgressGallery(platform::ScreenCatalogue& catalogue);

// The knowledge boost card and its header (Zova/streaks/ui/boost).
void registerBoostCardLayouts();
void registerBoostCardGallery(platform::ScreenCatalogue& catalogue);

// The knowledge boost detail, its overview and resource rows (Zova/streaks/ui/boostdetail).
void registerBoostDetailLayouts();
void registerBoostDetailGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
