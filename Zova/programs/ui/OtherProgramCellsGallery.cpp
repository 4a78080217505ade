#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerOtherProgramCellsLayouts() {}

void registerOtherProgramCellsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
