#pragma once
// The progress screen's table footer ("CollectionBadgesFooterView"): a title over a grid of the
// badges the collection and its items award, three to a row (two at the accessibility text
// sizes), each row as tall as its tallest card. The grid does not scroll on its own: the screen
// sets its height from the grid's content. A tap hands the badge to `badgeDetailViewBlock`.
// Main thread only.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class CompositionalLayout;
class GridView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;

class CollectionBadgesFooterView : public platform::View,
                                   public platform::OutletHolder,
                                   public platform::GridViewDataSource,
                                   public platform::GridViewDelegate {
public:
    using Badge = std::shared_ptr<NUVAchievementBadgeUserData>;

    static constexpr const char* LayoutName = "CollectionBadgesFooterView";
    static constexpr const char* TitleKey = "VST.PROGRESS.BADGES.TITLE";
    static constexpr const char* BackgroundColorName = "FooterViewBackground";
    static constexpr const char* CellIdentifier = "AchievementBadgesCell";
    static constexpr double ItemSpacing = 10;

    CollectionBadgesFooterView();
    explicit CollectionBadgesFooterView(platform::Rect frame);
    ~CollectionBadgesFooterView() override;
    std::string_view className() const override { return "CollectionBadgesFooterView"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::GridView> badgesCollectionView() const { return badgesCollectionView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionHeightContraint() const { return collectionHeightContraint_.lock(); }

    std::vector<Badge> badges;
    std::function<void(const Badge&)> badgeDetailViewBlock;

    // The footer as the grid's source and delegate, no bouncing, the layout and the cell.
    void setupCollectionView();
    // One row group of three cards (two at the accessibility text sizes) of their own heights.
    std::shared_ptr<platform::CompositionalLayout> makeLayout() const;
    // Columns the current layout was made for.
    std::size_t columns() const { return columns_; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override;

private:
    // Its own traits, the key window's while it is in none.
    platform::TraitCollection footerTraits() const;
    std::size_t columnsForTraits() const;

    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::GridView> badgesCollectionView_;
    std::weak_ptr<platform::LayoutConstraint> collectionHeightContraint_;
    mutable std::size_t columns_ = 0;
};

}  // namespace zova
