#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerLearningPathScreenGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
