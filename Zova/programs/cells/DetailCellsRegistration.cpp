#include "Zova/programs/cells/ProgramCellsRegistration.hpp"

namespace zova {

void registerDetailCellLayouts() {}

void registerDetailCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
