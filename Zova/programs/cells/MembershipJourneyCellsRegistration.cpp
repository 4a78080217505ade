#include "Zova/programs/cells/ProgramCellsRegistration.hpp"

namespace zova {

void registerMembershipJourneyCellLayouts() {}

void registerMembershipJourneyCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
