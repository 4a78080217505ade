#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerLearningPathCellLayouts() {}

void registerLearningPathCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
