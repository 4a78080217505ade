#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.maintenance" (the maintenance notice) and "kit.strip" (an endless strip of tiles).
void registerKitMaintenanceAndStripScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
