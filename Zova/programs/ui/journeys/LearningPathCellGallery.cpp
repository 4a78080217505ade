#include "Zova/programs/ui/ProgramsRegistration.hpp"

#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"

namespace zova {

void registerLearningPathCellLayouts() {
    LearningPathCell::registerLayout();
    UpNextTitleSupplementaryView::registerLayout();
}

void registerLearningPathCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
