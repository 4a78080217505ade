#pragma once
// The course resource list's data source: the asset collection's, with fixed tiles (tablet 190 x
// 345, phone full width x 60), the description header and its own way of opening an asset (the
// asset detail pushed with the one asset on a phone; the tablet's modal pager on the asset's
// category, 0 when it has none). Main thread only; made with make().

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"

namespace zova {

class NUVLearnAssetUserData;
class NUVNavigationControllerDelegate;

class NUVCourseResourceListDataController : public NUVLearnMultipleAssetCollectionControllerTavix {
public:
    static constexpr platform::Size TabletItemSize{190, 345};
    static constexpr double PhoneItemHeight = 60;
    // The header's room beside the text: 15 each side, 17 above and 15 below.
    static constexpr double HeaderHorizontalRoom = 30;
    static constexpr double HeaderVerticalRoom = 32;

    static std::shared_ptr<NUVCourseResourceListDataController> make();

    std::optional<std::string> resourcesDescription;

    // The category the tablet's pager opens the asset on: one of its metadata's categories (they
    // form a set: any), 0 without metadata, categories or an identifier.
    static std::int64_t principalCategoryFor(const NUVLearnAssetUserData& asset);
    // Made on the first phone tap and set as the parent navigation controller's delegate.
    const std::shared_ptr<NUVNavigationControllerDelegate>& navigationControllerdelegate() const { return navigationControllerdelegate_; }

    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout& layout,
                                              const platform::IndexPath& path) override;
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                        std::size_t section) override;
    std::optional<platform::Size> referenceSizeForHeader(platform::GridView& grid, platform::FlowLayout& layout,
                                                         std::size_t section) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

protected:
    NUVCourseResourceListDataController() = default;

private:
    std::shared_ptr<NUVNavigationControllerDelegate> navigationControllerdelegate_;
};

}  // namespace zova
