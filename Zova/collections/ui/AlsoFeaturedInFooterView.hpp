#pragma once
// The collection screen's table footer (layout file "AlsoFeaturedInFooterView"): up to two rows
// scrolling sideways, the badges tied to the collection and the other collections it is also
// featured in, badges first. A tap hands the badge or collection to the screen's blocks. The rule
// for which related collections are listed lives here too. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class GridView;
class LayoutConstraint;
struct BoundarySupplementaryItem;
struct LayoutSection;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;
class NUVGuidedLearningUserData;

class AlsoFeaturedInFooterView : public platform::View,
                                 public platform::OutletHolder,
                                 public platform::GridViewDataSource,
                                 public platform::GridViewDelegate {
public:
    static constexpr const char* LayoutName = "AlsoFeaturedInFooterView";
    static constexpr const char* SeparatorReuseIdentifier = "separatorView";
    static constexpr const char* HeaderElementKind = "section-header-element-kind";
    static constexpr const char* HeaderReuseIdentifier = "title-supplementary-reuse-identifier";

    enum class SectionKind { relatedCollections = 0, badges = 1 };

    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Badge = std::shared_ptr<NUVAchievementBadgeUserData>;

    AlsoFeaturedInFooterView();
    explicit AlsoFeaturedInFooterView(platform::Rect frame);
    ~AlsoFeaturedInFooterView() override;
    std::string_view className() const override { return "AlsoFeaturedInFooterView"; }

    static void registerLayout();
    // A fresh footer from the layout file; none when it is not registered.
    static std::shared_ptr<AlsoFeaturedInFooterView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // The candidates (the primary collection first, then the parents) without duplicates and
    // without the reference collection (the parent the learner came from, else the primary); with
    // no reference, without those of no ID. A record without an ID counts as 0.
    static std::vector<Collection> relatedCollections(const std::vector<Collection>& candidates, const Collection& reference);

    std::shared_ptr<platform::GridView> footerCollectionView() const { return footerCollectionView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionHeightContraint() const { return collectionHeightContraint_.lock(); }
    const std::vector<SectionKind>& sections() const { return sections_; }
    const std::vector<Collection>& collections() const { return collections_; }
    const std::vector<Badge>& badges() const { return badges_; }
    bool isConfigured() const { return isConfigured_; }

    std::function<void(const Collection&)> didSelectCollectionBlock;
    std::function<void(const Badge&)> didSelectBadgeBlock;

    // Replaces both lists, rebuilds the rows (badges first) and reloads.
    void configure(std::vector<Collection> collections, std::vector<Badge> badges);
    // The rows' heights as laid out now, shown or not: row + header (+ 20 for collections).
    double collectionsSectionHeight();
    double badgesSectionHeight();

    // Card widths for the current text size.
    double collectionCardWidth() const;
    double badgeCardWidth() const;

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

    // The grid's data source and delegate.
    std::size_t numberOfSections(platform::GridView&) override;
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override;
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView&, const platform::IndexPath& path) override;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView&, const std::string& kind,
                                                                        const platform::IndexPath& path) override;
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override;

private:
    void setupCollectionView();
    std::optional<platform::LayoutSection> sectionLayout(std::size_t index);
    platform::LayoutSection collectionsSection();
    platform::LayoutSection badgesSection();
    platform::BoundarySupplementaryItem headerItem(SectionKind kind);
    // The footer's traits, the key window's while it is in none.
    platform::TraitCollection footerTraits() const;
    double collectionsRowHeight();
    double badgesRowHeight();
    double headerHeight(SectionKind kind);
    double horizontalInset() const;

    std::weak_ptr<platform::GridView> footerCollectionView_;
    std::weak_ptr<platform::LayoutConstraint> collectionHeightContraint_;
    std::vector<SectionKind> sections_;
    std::vector<Collection> collections_;
    std::vector<Badge> badges_;
    bool isConfigured_ = false;
};

}  // namespace zova
