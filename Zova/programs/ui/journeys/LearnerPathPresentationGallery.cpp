#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerLearnerPathPresentationLayouts() {}

void registerLearnerPathPresentationGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
