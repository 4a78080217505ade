#include "Zova/programs/ui/ProgramsGallery.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

// The program screens' entries live beside each screen in its own gallery file (journeys/,
// dashboard/); the device-registration prompt's are in journeys/ProgramListsGallery.cpp.
void registerProgramsGallery(platform::ScreenCatalogue& catalogue) { (void)catalogue; }

}  // namespace zova
