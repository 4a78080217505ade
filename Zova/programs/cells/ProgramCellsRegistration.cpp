/*
 * Fans each registration call out to the groups of cells; registering the screens registers the
 * layouts first, so the galleries find them in place.
 */
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"

namespace zova {

void registerProgramCellLayouts() {
    registerOptInCellLayouts();
    registerDetailCellLayouts();
    registerMembershipJourneyCellLayouts();
    registerProgressCellLayouts();
}

void registerProgramCellScreens(platform::ScreenCatalogue& catalogue) {
    registerProgramCellLayouts();
    registerOptInCellGallery(catalogue);
    registerDetailCellGallery(catalogue);
    registerMembershipJourneyCellGallery(catalogue);
}

}  // namespace zova
