#pragma once
// The map view's gallery page ("gallery.map"): under a navigation bar, an event cell's small map
// (135 points high, corner radius 10, 500 m around one pin) and a larger map of the campus with
// three pins inside its region and one outside it (not drawn).

namespace platform {

class ScreenCatalogue;

void registerMapGallery(ScreenCatalogue& catalogue);

}  // namespace platform
