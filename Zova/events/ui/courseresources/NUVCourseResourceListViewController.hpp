#pragma once
// A course's learning resources as asset tiles under a description (the older course detail's
// resources row opens it): the asset collection screen without search, over its own data source,
// with a plain navigation bar in the app's tint. The presenter sets the asset IDs, the title and
// resourcesDescription before the view loads. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"

namespace zova {

class NUVCourseResourceListDataController;

class NUVCourseResourceListViewController : public NUVLearnMultipleAssetCollectionViewControllerTavix {
public:
    // Asks the base to keep the assets in the order of the IDs.
    static constexpr std::int64_t ResourceListPresentationType = 1;

    NUVCourseResourceListViewController();
    std::string_view className() const override { return "NUVCourseResourceListViewController"; }

    // The header's layout.
    static void registerLayouts();

    const std::shared_ptr<NUVCourseResourceListDataController>& dataController() const { return dataController_; }
    std::optional<std::string> resourcesDescription;

    void viewDidLoad() override;
    std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> instantiateDataSource() override;
    void viewWillAppear(bool animated) override;
    // The base's offset under its search row does not apply.
    void updateContentOffset() override {}

private:
    std::shared_ptr<NUVCourseResourceListDataController> dataController_;
};

}  // namespace zova
