#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerUpNextCompletedLayouts() {}

void registerUpNextCompletedGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
