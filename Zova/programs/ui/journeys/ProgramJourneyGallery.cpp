// The journey with its Leave action, and the task list: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerProgramJourneyLayouts() {}

void registerProgramJourneyGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
