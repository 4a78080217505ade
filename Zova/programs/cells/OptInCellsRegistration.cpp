/*
 * Passes the registration of the opt-in program cells' layouts and of their gallery on to the code
 * that owns them.
 */
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"

namespace zova {

void registerOptInCellLayouts() {
    OptInProgramCell::registerLayout();
    OptInProgramListCell::registerLayout();
}

void registerOptInCellGallery(platform::ScreenCatalogue& catalogue) { registerOptInProgramGallery(catalogue); }

}  // namespace zova
