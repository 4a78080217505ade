#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerOlderDashboardLayouts() {}
void registerOlderDashboardGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
