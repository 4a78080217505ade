#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "signin.screen" (the sign-in screen, idle), "signin.busy" (signing in), the polling screens
// (registerLearnerPollingGallery), "signin.notProvisioned" (the screens of a staged sign-in) and
// the store-migration screens (registerStorvexMigrationGallery).
void registerSignInGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
