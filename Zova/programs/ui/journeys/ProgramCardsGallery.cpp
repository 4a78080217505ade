// For You's task and progress cards: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerProgramCardsLayouts() {}

void registerProgramCardsGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
