/*
 * Sizes the tiles and the description header of a resource grid and opens the asset that is
 * tapped. The isTavix test chooses between fixed tiles with a modal pager and full-width rows with
 * a pushed detail screen. The header is measured in one method and filled in another; both read
 * resourcesDescription and take the same side room off the grid's width, so the text fits the
 * height reserved for it. Change one of the two and the other has to follow.
 */
#include "Zova/events/ui/courseresources/NUVCourseResourceListDataController.hpp"

#include <algorithm>
#include <limits>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListHeaderView.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

std::shared_ptr<NUVCourseResourceListDataController> NUVCourseResourceListDataController::make() {
    // The constructor is protected and out of reach for std::make_shared, hence the plain new
    // inside a shared_ptr.
    return made(std::shared_ptr<NUVCourseResourceListDataController>(new NUVCourseResourceListDataController()));
}

std::int64_t NUVCourseResourceListDataController::principalCategoryFor(const NUVLearnAssetUserData& asset) {
    auto meta = asset.metaData();
    if (!meta) return 0;
    auto categories = meta->categories().objects();
    // The empty test has to come first, since front() on an empty list is undefined.
    if (categories.empty() || !categories.front()) return 0;
    return categories.front()->categoryID().value_or(0);
}

std::optional<platform::Size> NUVCourseResourceListDataController::sizeForItem(platform::GridView& grid, platform::FlowLayout&,
                                                                              const platform::IndexPath&) {
    if (NUVDeviceAdditions::isTavix()) return TabletItemSize;
    // The width is read from the grid on each call, so rows follow a resized grid once the layout
    // asks again.
    return platform::Size{grid.bounds().size.width, PhoneItemHeight};
}

std::optional<platform::EdgeInsets> NUVCourseResourceListDataController::insetForSection(platform::GridView& grid,
                                                                                        platform::FlowLayout& layout,
                                                                                        std::size_t section) {
    if (!NUVDeviceAdditions::isTavix()) return NUVLearnMultipleAssetCollectionControllerTavix::insetForSection(grid, layout, section);
    const double spacing = minimumSpacing();
    // The bottom edge has its own padding; the other three share the spacing between items.
    return platform::EdgeInsets{spacing, spacing, static_cast<double>(bottomCellPading()), spacing};
}

std::optional<platform::Size> NUVCourseResourceListDataController::referenceSizeForHeader(platform::GridView& grid,
                                                                                         platform::FlowLayout&, std::size_t) {
    // No description means a header of no size. A description that is set but empty goes on and
    // still gets the vertical room added.
    if (!resourcesDescription) return platform::Size{0, 0};
    // A grid 375 wide leaves 345 for the text. The clamp keeps a grid narrower than 30 from giving
    // a negative width, and the unlimited height below lets the text wrap to as many lines as it
    // needs.
    const double width = std::max(0.0, grid.bounds().size.width - HeaderHorizontalRoom);
    const platform::Size text = NUVCommonScreens::sizeForText(*resourcesDescription, NUVCourseResourceListHeaderView::descriptionFont(),
                                                              {width, std::numeric_limits<double>::max()});
    // Text measured 45 high gives a header of 77. The measuring font is the one the header's
    // layout puts on its label; a different one would make the height wrong.
    return platform::Size{text.width, text.height + HeaderVerticalRoom};
}

std::shared_ptr<platform::ReusableView> NUVCourseResourceListDataController::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    // The header is the one kind provided here; other kinds get no view.
    if (kind != platform::GridView::ElementKindSectionHeader) return nullptr;
    auto view = grid.dequeueReusableSupplementaryView(kind, NUVCourseResourceListHeaderView::ReuseIdentifier, path);
    if (auto header = std::dynamic_pointer_cast<NUVCourseResourceListHeaderView>(view); header && resourcesDescription)
        if (auto label = header->headerTitleLabel()) {
            // Wrapped at the width the header was measured at.
            label->setPreferredMaxLayoutWidth(std::max(0.0, grid.bounds().size.width - HeaderHorizontalRoom));
            label->setText(*resourcesDescription);
        }
    return view;
}

void NUVCourseResourceListDataController::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    auto asset = assetForIndexPath(path);
    if (!asset) return;
    // An asset without an identifier is passed on as 0 rather than ignored.
    const std::int64_t assetID = asset->assetID().value_or(0);
    if (NUVDeviceAdditions::isTavix()) {
        // Set on each tap, before the pager is shown, to the grid that was tapped.
        displayModalHelper()->setView(std::static_pointer_cast<platform::View>(grid.shared_from_this()));
        (void)displayModalHelper()->show("", static_cast<std::int64_t>(path.row), principalCategoryFor(*asset), assetID, delegate());
        return;
    }
    auto navigation = parentNavigationController();
    auto detail = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(NUVStoryboardAdditions::instantiateLearnAssetDetailVC());
    // Checked before anything is changed, so an ignored tap leaves the navigation controller's
    // delegate alone.
    if (!navigation || !detail) return;
    detail->setAssetIDs(std::vector<std::int64_t>{assetID});
    // Later taps find the delegate in place and do not set it again. It is set ahead of the push
    // so that it is there for the first one too.
    if (!navigationControllerdelegate_) {
        navigationControllerdelegate_ = std::make_shared<NUVNavigationControllerDelegate>();
        navigation->setDelegate(navigationControllerdelegate_);
    }
    navigation->pushViewController(detail, true);
}

}  // namespace zova
