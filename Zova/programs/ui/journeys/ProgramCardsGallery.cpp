// For You's task and progress cards: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"

namespace zova {

void registerProgramCardsLayouts() {
    ProgramTaskCollectionViewCell::registerLayout();
    ProgramsProgressCell::registerLayout();
}

void registerProgramCardsGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
