/*
 * Adapts the shared asset collection screen to a course's resources. The data controller is made
 * together with the screen and lives as long as it does; instantiateDataSource fills in its
 * description, delegate and navigation controller before handing it to the base. Loading the view
 * registers the description header and fits the grid to its parent, and each appearance puts the
 * navigation bar back to its default look.
 */
#include "Zova/events/ui/courseresources/NUVCourseResourceListViewController.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListDataController.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListHeaderView.hpp"

namespace zova {

NUVCourseResourceListViewController::NUVCourseResourceListViewController()
    : dataController_(NUVCourseResourceListDataController::make()) {}

void NUVCourseResourceListViewController::registerLayouts() { NUVCourseResourceListHeaderView::registerLayout(); }

void NUVCourseResourceListViewController::viewDidLoad() {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewDidLoad();
    setSearchEnabled(false);
    // The layout has to be there before the grid registers the header under its name.
    if (!platform::LayoutResource::exists(NUVCourseResourceListHeaderView::LayoutName)) registerLayouts();
    if (auto grid = collectionView()) {
        grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader,
                                            NUVCourseResourceListHeaderView::ReuseIdentifier,
                                            NUVCourseResourceListHeaderView::LayoutName);
        // The grid fills the parent's area; the screen's view takes that frame too, so that the
        // grid's flexible size follows the view from there rather than growing past it.
        if (auto parent = this->parent()) view()->setFrame(parent->view()->bounds());
        // Done after the view took the parent's size, so the grid gets the new bounds.
        grid->setFrame(view()->bounds());
        // Phone rows and the header are sized from the grid's width, so sizes worked out for the
        // old frame no longer hold.
        grid->collectionViewLayout()->invalidateLayout();
    }
    setUseDisplayOrder(true);
    setPresentationType(ResourceListPresentationType);
}

std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> NUVCourseResourceListViewController::instantiateDataSource() {
    // Copied when set, so a description put directly on the data controller is not wiped by an
    // unset one here.
    if (resourcesDescription) dataController_->resourcesDescription = resourcesDescription;
    dataController_->setDelegate(std::static_pointer_cast<platform::ViewController>(shared_from_this()));
    // Read at the time of this call. It is the controller a phone tap pushes onto, and without it
    // such a tap does nothing.
    dataController_->setParentNavigationController(navigationController());
    return dataController_;
}

void NUVCourseResourceListViewController::viewWillAppear(bool animated) {
    NUVLearnMultipleAssetCollectionViewControllerTavix::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    // These settings follow the base's own work for the appearance, so they have the last word on
    // the bar.
    navigation->setNavigationBarHidden(false, false);
    // The bar's default look, whatever the screen before left on it.
    if (auto bar = navigation->navigationBar()) {
        bar->setTintColor(NUVColorAdditions::globalTintColor());
        bar->setStandardAppearance(platform::NavigationBarAppearance{});
        bar->setScrollEdgeAppearance(std::nullopt);
        bar->setCompactAppearance(std::nullopt);
    }
}

}  // namespace zova
