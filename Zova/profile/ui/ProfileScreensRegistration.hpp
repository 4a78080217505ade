#pragma once

#include <memory>

namespace platform {
class NavigationController;
}

namespace zova {

// The registration stack's least form: a navigation controller around a plain screen that only
// Done leaves; the registration form comes later in its place.
std::shared_ptr<platform::NavigationController> makeRegisterNavigationController();

// The profile screens of the app's scenes: "SBIDProfileVC" of "Profile" and the registration
// stack "SBIDRegisterNavVC" of "Main". The app wiring calls it after the scenes are registered,
// before any is loaded.
void registerProfileScreens();

}  // namespace zova
