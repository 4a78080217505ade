// The opt-in list, the staging program and level lists and the device-registration prompt: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerProgramListsLayouts() {}

void registerProgramListsGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
