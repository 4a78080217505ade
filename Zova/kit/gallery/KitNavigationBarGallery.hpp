#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// A screen's bar with the profile button: "kit.navbar.initials" (a fixture learner's initials)
// and "kit.navbar.viewas" (the red symbol of the view-as mode); "kit.navbar.loading" (the
// loading indicator over the screen).
void registerKitNavigationBarScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
