// The older dashboard's layout resources and scene, and its pictures in the screen catalogue.

#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

namespace zova {

void registerOlderDashboardLayouts() {
    ProgramTaskCell::registerLayout();
    ProgramDashboardSupplementaryHeaderView::registerLayout();
    ProgramDashboardSupplementaryFooterView::registerLayout();
    // What the screen also loads from other owners' resources (registering again changes nothing).
    ComplianceActivityCircleItemCell::registerLayout();
    NoItemCollectionViewCell::registerLayout();
    TitleSupplementaryView::registerLayout();
    RoundedSupplementaryFooterView::registerLayout();
    ProgramDashboardViewController::registerScene();
}

void registerOlderDashboardGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
