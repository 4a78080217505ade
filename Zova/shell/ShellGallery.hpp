#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The root controller in the catalogue, with a signed-in fixture learner: "shell.main" (the main
// screen as presented, tabs or the tablet split view by the profile), "shell.syncing" (the
// downloading text over the empty root while the sign-in sync runs) and the banners
// "shell.banner.phone" and "shell.banner.tablet".
void registerShellGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
