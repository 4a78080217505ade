#pragma once
// The data source and delegate of the guided-learning screen: instead of a fetch it shows the
// collection's section list. With sections, grid section 0 holds only the collection header and
// grid section s ≥ 1 shows list section s − 1 under its own header; without, the one grid section
// shows the items of the first list section. Items are learn assets, courses (shown through the
// learn asset carrying their id) and nested collections, which open pushed. Main thread only;
// made with make() and held in a std::shared_ptr.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"

namespace platform {
class NavigationController;
}

namespace zova {

class NUVGuidedLearningSectionHeaderView;
class NUVNavigationControllerDelegate;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;

class NUVLearnGuidedLearningSection : public NUVLearnMultipleAssetCollectionControllerTavix {
public:
    using Infos = NUVGuidedLearningSection::Infos;
    using Entity = NUVGuidedLearningSectionEntity;

    static constexpr const char* AssetType = "ASSET";
    static constexpr const char* CourseType = "COURSE";
    static constexpr const char* CollectionType = "RECOMMENDATION";
    // A phone's section cells sit on this grey.
    static constexpr const char* PhoneSectionCellColor = "f0f0f0";

    static std::shared_ptr<NUVLearnGuidedLearningSection> make(Infos sections,
                                                               const std::shared_ptr<platform::NavigationController>& navigation,
                                                               std::shared_ptr<NUVGuidedLearningUserData> collection);

    const Infos& sections() const { return sections_; }
    void setSections(Infos sections) {
        sections_ = std::move(sections);
        configuredFor_.reset();
    }
    // Where nested collections are pushed (held weakly).
    std::shared_ptr<platform::NavigationController> navigationController() const { return navigationController_.lock(); }
    void setNavigationController(const std::shared_ptr<platform::NavigationController>& navigation) {
        navigationController_ = navigation;
    }
    const std::shared_ptr<NUVGuidedLearningUserData>& guidedLearningUserData() const { return guidedLearningUserData_; }
    void setGuidedLearningUserData(std::shared_ptr<NUVGuidedLearningUserData> collection) {
        guidedLearningUserData_ = std::move(collection);
        configuredFor_.reset();
    }
    bool headersRegistered() const { return headersRegistered_; }

    // No fetch: the list is the section list.
    void initFetchedResultsControllers() override {}
    bool createDisplayOrder() override { return false; }
    // The collection's sectionEnabled.
    bool hasSections() const override;

    // The item at the path (none outside the list): list section = grid section, less one with
    // sections from grid section 1 on.
    static const Entity* entityForIndexPath(const Infos& sections, const platform::IndexPath& path, bool withSections);
    const Entity* entityForIndexPath(const platform::IndexPath& path) const;
    std::optional<std::string> typeForIndexPath(const platform::IndexPath& path) const;
    std::shared_ptr<NUVLearnAssetUserData> assetForIndexPath(const platform::IndexPath& path) override;
    std::shared_ptr<NUVLearnAssetUserData> courseForIndexPath(const platform::IndexPath& path) const;
    std::shared_ptr<NUVGuidedLearningUserData> guidedLearningForIndexPath(const platform::IndexPath& path) const;
    // The asset IDs of the "ASSET" items of the path's list section, in list order.
    std::vector<std::int64_t> assetIDListForSection(const platform::IndexPath& path) const;
    // The path's row closes the section's last full row (on a phone: the section's last item).
    bool isLastCellInSection(const platform::IndexPath& path) const;

    // Section headers' layout file, once.
    void registerHeaders(platform::GridView& grid);
    std::shared_ptr<platform::ReusableView> guidedLearningSectionHeader(platform::GridView& grid,
                                                                        const platform::IndexPath& path);
    // The header height of grid section s: 0 for s < 1, the layout's cached height, else measured.
    double sectionHeaderHeight(std::size_t section);
    double sectionHeaderWidth() const;
    // The grid values (insets, items across, last rows, header heights) for the grid's width and
    // the list; the layout is invalidated only when they were set for another width or list.
    void configureFlowLayout();
    // The measuring header, made once.
    const std::shared_ptr<NUVGuidedLearningSectionHeaderView>& sectionHeaderView() const { return sectionHeaderView_; }

    std::shared_ptr<platform::GridCell> fetchCellForTavix(platform::GridView& grid, const platform::IndexPath& path) override;
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override;

    std::size_t numberOfSections(platform::GridView& grid) override;
    std::size_t numberOfItems(platform::GridView& grid, std::size_t section) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView& grid, const platform::IndexPath& path) override;

    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout& layout,
                                              const platform::IndexPath& path) override;
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                        std::size_t section) override;
    std::optional<double> minimumLineSpacingForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                       std::size_t section) override;
    std::optional<double> minimumInteritemSpacingForSection(platform::GridView& grid, platform::FlowLayout& layout,
                                                            std::size_t section) override;
    std::optional<platform::Size> referenceSizeForHeader(platform::GridView& grid, platform::FlowLayout& layout,
                                                         std::size_t section) override;

protected:
    NUVLearnGuidedLearningSection() = default;

private:
    // The list section a grid section shows (none for the header's section).
    std::optional<std::size_t> listSectionFor(std::size_t gridSection) const;
    void selectOnTablet(platform::GridView& grid, const platform::IndexPath& path, const Entity& item);
    void selectOnPhone(const platform::IndexPath& path, const Entity& item);
    void openNestedCollection(const Entity& item);

    Infos sections_;
    std::weak_ptr<platform::NavigationController> navigationController_;
    std::shared_ptr<NUVGuidedLearningUserData> guidedLearningUserData_;
    bool headersRegistered_ = false;
    std::shared_ptr<NUVGuidedLearningSectionHeaderView> sectionHeaderView_;
    // The phone push's transition, made on the first tap (the base keeps its own for its taps).
    std::shared_ptr<NUVNavigationControllerDelegate> pushDelegate_;
    // What the flow layout was last configured for: each configuration invalidates it, and the
    // layout asks for insets on every pass, so configuring again for the same grid never settles.
    struct ConfiguredFor {
        double width;
        std::int64_t bottomCellPading;
        const void* layout;
        bool operator==(const ConfiguredFor&) const = default;
    };
    std::optional<ConfiguredFor> configuredFor_;
};

}  // namespace zova
