#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// Every streak layout; the app wiring calls it once.
void registerStreaksLayouts();

// The layouts and every streak catalogue entry, for the snapshot and window commands.
void registerStreaksScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
