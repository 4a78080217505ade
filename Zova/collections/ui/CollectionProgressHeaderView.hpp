#pragma once
// The progress screen's table header ("CollectionProgressHeaderView"): the collection's title, a
// ring with the overall status word, and the section and item counts side by side, separated by
// thin lines. At the accessibility text sizes the count bar stacks vertically and each group lays
// its number beside its caption. Outlets are held weakly; the lists of separators, their
// constraints and the captions are filled by the layout. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/collections/data/CollectionSection.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVRadialCompletionIndicator;

class CollectionProgressHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "CollectionProgressHeaderView";
    static constexpr const char* SectionsTitleKey = "VST.PROGRESS.SECTIONS.TITLE";
    static constexpr const char* AssetsTitleKey = "VST.PROGRESS.ASSETS.TITLE";
    // The indicator's side without a count font.
    static constexpr double DefaultIndicatorSide = 23;

    CollectionProgressHeaderView();
    explicit CollectionProgressHeaderView(platform::Rect frame);
    std::string_view className() const override { return "CollectionProgressHeaderView"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> collectionCategoryLabel() const { return collectionCategoryLabel_.lock(); }
    std::shared_ptr<platform::Label> collectionTitle() const { return collectionTitle_.lock(); }
    std::shared_ptr<NUVRadialCompletionIndicator> progressIndicator() const { return progressIndicator_.lock(); }
    std::shared_ptr<platform::Label> assetsLabel() const { return assetsLabel_.lock(); }
    std::shared_ptr<platform::Label> totalAssetsCountLabel() const { return totalAssetsCountLabel_.lock(); }
    std::shared_ptr<platform::Label> sectionsLabel() const { return sectionsLabel_.lock(); }
    std::shared_ptr<platform::Label> sectionCountLabel() const { return sectionCountLabel_.lock(); }
    std::shared_ptr<platform::Label> completionStatusLabel() const { return completionStatusLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressIndicatorWidthConstraint() const {
        return progressIndicatorWidthConstraint_.lock();
    }
    std::shared_ptr<platform::StackView> sectionBarStackView() const { return sectionBarStackView_.lock(); }
    std::shared_ptr<platform::StackView> progressStackView() const { return progressStackView_.lock(); }
    std::shared_ptr<platform::StackView> sectionStackView() const { return sectionStackView_.lock(); }
    std::shared_ptr<platform::StackView> assetStackView() const { return assetStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> sectionBarStackViewLeadingConstraint() const {
        return sectionBarStackViewLeadingConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> sectionBarStackViewTrailingConstraint() const {
        return sectionBarStackViewTrailingConstraint_.lock();
    }

    std::vector<std::weak_ptr<platform::View>> separators;
    std::vector<std::weak_ptr<platform::LayoutConstraint>> separatorWidthConstraints;
    std::vector<std::weak_ptr<platform::LayoutConstraint>> separatorHeightConstraints;
    std::vector<std::weak_ptr<platform::Label>> statusDescriptionLabels;

    // Item count, overall fraction, status word and the groups' spoken labels from the sections.
    void configure(const CollectionSection::Sections& sections);
    // The count bar's axes, distributions, separator priorities and caption alignment for the
    // current text size, then the indicator's side.
    void applyTextSizeLayout();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // Its own traits, the key window's while it is in none.
    platform::TraitCollection headerTraits() const;

    std::weak_ptr<platform::Label> collectionCategoryLabel_;
    std::weak_ptr<platform::Label> collectionTitle_;
    std::weak_ptr<NUVRadialCompletionIndicator> progressIndicator_;
    std::weak_ptr<platform::Label> assetsLabel_;
    std::weak_ptr<platform::Label> totalAssetsCountLabel_;
    std::weak_ptr<platform::Label> sectionsLabel_;
    std::weak_ptr<platform::Label> sectionCountLabel_;
    std::weak_ptr<platform::Label> completionStatusLabel_;
    std::weak_ptr<platform::LayoutConstraint> progressIndicatorWidthConstraint_;
    std::weak_ptr<platform::StackView> sectionBarStackView_;
    std::weak_ptr<platform::StackView> progressStackView_;
    std::weak_ptr<platform::StackView> sectionStackView_;
    std::weak_ptr<platform::StackView> assetStackView_;
    std::weak_ptr<platform::LayoutConstraint> sectionBarStackViewLeadingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> sectionBarStackViewTrailingConstraint_;
};

}  // namespace zova
