#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The events screens' layouts, their screens in the "Discover", "Event" and "ForYou" scenes and the
// content screen hooks they answer; from the app wiring, after the scenes are registered.
void registerEventsLayouts();

// The events pieces in the screen catalogue, with fixture data (the layouts registered first).
void registerEventsScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
