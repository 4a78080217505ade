#pragma once
// The catalogue's refresh alert, "shell.refreshAlert": the main screen of a signed-in fixture
// learner with the store's refresh alert over it. Registered after the shell's gallery, whose
// screens it shows.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

void registerModeSwitchGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
