#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardScreenGallery(platform::ScreenCatalogue&) {}

void installProgramDashboardHook() {}

}  // namespace zova
