#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "signin.screen" (the sign-in screen, idle), "signin.busy" (signing in), the polling screens
// (registerLearnerPollingGallery) and "signin.notProvisioned" (the screens of a staged sign-in).
void registerSignInGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
