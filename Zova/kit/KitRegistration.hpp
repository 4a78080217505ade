#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The kit's layout files, registered with the toolkit's layout loader; the app wiring calls it.
void registerKitLayouts();
// The kit's own screens of the app's scenes ("SBIDMainMaintenanceVC", "modalProgressViewController"),
// contributed to the screen factory; after the scenes are registered, before any is loaded.
void registerKitSceneScreens();
// The kit's pieces in the screen catalogue, each with fixture data.
void registerKitScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
